// Jet-style filter, criteria and sort strings to SQL with bound literals and checked, quoted names.
#include "platform/db/CriteriaTranslator.h"

#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace platform::db {

namespace {

constexpr int MaxNesting = 64;

enum class Tok { End, Name, BracketName, String, Number, Op, LParen, RParen, Comma, Minus };

struct Token
{
    Tok kind = Tok::End;
    std::string text; // name, string contents, number text or operator
};

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Lexer
{
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (true) {
            skipSpace();
            if (m_pos >= m_text.size())
                break;
            tokens.push_back(next());
        }
        tokens.push_back(Token{});
        return tokens;
    }

private:
    [[noreturn]] void fail() const { throw makeError(DbError::SyntaxError, m_text); }

    void skipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
    }

    Token next()
    {
        const char c = m_text[m_pos];
        if (c == '[') {
            const std::size_t close = m_text.find(']', m_pos + 1);
            if (close == std::string_view::npos || close == m_pos + 1)
                fail();
            Token t{Tok::BracketName, std::string(m_text.substr(m_pos + 1, close - m_pos - 1))};
            m_pos = close + 1;
            return t;
        }
        if (c == '\'' || c == '"') {
            std::string contents;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    fail(); // unterminated literal
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        contents += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                contents += m_text[m_pos++];
            }
            return Token{Tok::String, std::move(contents)};
        }
        if (isDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && isDigit(m_text[m_pos + 1]))) {
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && isDigit(m_text[m_pos]))
                ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == '.') {
                ++m_pos;
                while (m_pos < m_text.size() && isDigit(m_text[m_pos]))
                    ++m_pos;
            }
            if (m_pos < m_text.size() && isNameChar(static_cast<unsigned char>(m_text[m_pos])))
                fail(); // "12abc"
            return Token{Tok::Number, std::string(m_text.substr(start, m_pos - start))};
        }
        if (isNameStart(static_cast<unsigned char>(c))) {
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && isNameChar(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            return Token{Tok::Name, std::string(m_text.substr(start, m_pos - start))};
        }
        ++m_pos;
        switch (c) {
        case '(':
            return Token{Tok::LParen, "("};
        case ')':
            return Token{Tok::RParen, ")"};
        case ',':
            return Token{Tok::Comma, ","};
        case '-':
            return Token{Tok::Minus, "-"};
        case '=':
            return Token{Tok::Op, "="};
        case '<':
            if (m_pos < m_text.size() && (m_text[m_pos] == '>' || m_text[m_pos] == '=')) {
                const char second = m_text[m_pos++];
                return Token{Tok::Op, second == '>' ? "<>" : "<="};
            }
            return Token{Tok::Op, "<"};
        case '>':
            if (m_pos < m_text.size() && m_text[m_pos] == '=') {
                ++m_pos;
                return Token{Tok::Op, ">="};
            }
            return Token{Tok::Op, ">"};
        default:
            fail(); // ; -- /* and everything else that has no place in a criteria
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// One parsed operand or sub-expression: its SQL and, for a True/False literal, the truth value.
struct Operand
{
    std::string sql;
    std::optional<bool> boolLiteral;
};

class Parser
{
public:
    Parser(std::string_view text, const std::vector<ColumnInfo>& columns, std::vector<Value>& params)
        : m_text(text), m_tokens(Lexer(text).run()), m_columns(columns), m_params(params)
    {
    }

    std::string parseCondition()
    {
        std::string sql = parseOr();
        expectEnd();
        return sql;
    }

    std::string parseSort()
    {
        std::string sql;
        while (true) {
            if (!sql.empty())
                sql += ", ";
            sql += fieldFromToken(take());
            if (isKeyword("DESC")) {
                ++m_pos;
                sql += " DESC";
            } else {
                if (isKeyword("ASC"))
                    ++m_pos;
                sql += " ASC";
            }
            if (peek().kind != Tok::Comma)
                break;
            ++m_pos;
        }
        expectEnd();
        return sql;
    }

private:
    [[noreturn]] void fail() const { throw makeError(DbError::SyntaxError, m_text); }

    const Token& peek() const { return m_tokens[m_pos]; }
    const Token& take() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    bool isKeyword(std::string_view word) const
    {
        return peek().kind == Tok::Name && equalsNoCase(peek().text, word);
    }

    bool isReserved(const Token& t) const
    {
        if (t.kind != Tok::Name)
            return false;
        for (std::string_view word :
             {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "TRUE", "FALSE", "ASC", "DESC"})
            if (equalsNoCase(t.text, word))
                return true;
        return false;
    }

    void expectEnd() const
    {
        if (peek().kind != Tok::End)
            fail();
    }

    void enter()
    {
        if (++m_depth > MaxNesting)
            fail();
    }

    std::string fieldFromToken(const Token& t) const
    {
        if (t.kind != Tok::BracketName && !(t.kind == Tok::Name && !isReserved(t)))
            fail();
        for (const ColumnInfo& column : m_columns)
            if (equalsNoCase(column.name, t.text))
                return quotedName(column.name);
        throw makeError(DbError::UnknownName, t.text);
    }

    std::string param(Value value)
    {
        m_params.push_back(std::move(value));
        return "?";
    }

    std::string parseOr()
    {
        enter();
        std::string sql = parseAnd();
        while (isKeyword("OR")) {
            ++m_pos;
            sql = "(" + sql + " OR " + parseAnd() + ")";
        }
        --m_depth;
        return sql;
    }

    std::string parseAnd()
    {
        std::string sql = parseNot();
        while (isKeyword("AND")) {
            ++m_pos;
            sql = "(" + sql + " AND " + parseNot() + ")";
        }
        return sql;
    }

    std::string parseNot()
    {
        if (isKeyword("NOT")) {
            ++m_pos;
            enter();
            std::string sql = "(NOT " + parseNot() + ")";
            --m_depth;
            return sql;
        }
        return parsePredicate();
    }

    std::string parsePredicate()
    {
        Operand left = parseOperand();
        if (peek().kind == Tok::Op) {
            const std::string op = take().text;
            Operand right = parseOperand();
            if ((op == "=" || op == "<>") && (left.boolLiteral || right.boolLiteral) &&
                !(left.boolLiteral && right.boolLiteral)) {
                // Yes/No fields: any non-zero value is true.
                const Operand& value = left.boolLiteral ? right : left;
                const bool truth = *(left.boolLiteral ? left.boolLiteral : right.boolLiteral);
                const bool wantNonZero = (op == "=") == truth;
                return "(" + value.sql + (wantNonZero ? " <> 0)" : " = 0)");
            }
            return "(" + left.sql + " " + op + " " + right.sql + ")";
        }
        if (isKeyword("IS")) {
            ++m_pos;
            bool negated = false;
            if (isKeyword("NOT")) {
                ++m_pos;
                negated = true;
            }
            if (!isKeyword("NULL"))
                fail();
            ++m_pos;
            return "(" + left.sql + (negated ? " IS NOT NULL)" : " IS NULL)");
        }
        bool negated = false;
        if (isKeyword("NOT")) {
            ++m_pos;
            negated = true;
            if (!isKeyword("LIKE"))
                fail();
        }
        if (isKeyword("LIKE")) {
            ++m_pos;
            const Token& pattern = take();
            if (pattern.kind != Tok::String)
                fail();
            return "(" + left.sql + (negated ? " NOT LIKE " : " LIKE ") + param(likePattern(pattern.text)) +
                   " ESCAPE '\\')";
        }
        return left.sql;
    }

    Operand parseOperand()
    {
        const Token& t = take();
        switch (t.kind) {
        case Tok::BracketName:
            return {fieldFromToken(t), {}};
        case Tok::String:
            return {param(Value(t.text)), {}};
        case Tok::Number:
            return {param(number(t.text, false)), {}};
        case Tok::Minus: {
            const Token& n = take();
            if (n.kind != Tok::Number)
                fail();
            return {param(number(n.text, true)), {}};
        }
        case Tok::LParen: {
            std::string inner = parseOr();
            if (take().kind != Tok::RParen)
                fail();
            return {"(" + inner + ")", {}};
        }
        case Tok::Name:
            if (equalsNoCase(t.text, "TRUE"))
                return {"(-1)", true}; // our constant, so that a rewritten comparison leaves no parameter

            if (equalsNoCase(t.text, "FALSE"))
                return {"0", false};
            if (equalsNoCase(t.text, "NULL"))
                return {"NULL", {}};
            return {fieldFromToken(t), {}};
        default:
            fail();
        }
    }

    Value number(const std::string& text, bool negative) const
    {
        if (text.find('.') == std::string::npos) {
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0)
                return Value(static_cast<std::int64_t>(negative ? -v : v));
        }
        const double d = std::strtod(text.c_str(), nullptr);
        return Value(negative ? -d : d);
    }

    // Jet wildcards to SQLite LIKE with '\' as escape.
    std::string likePattern(const std::string& jet) const
    {
        std::string out;
        for (std::size_t i = 0; i < jet.size(); ++i) {
            const char c = jet[i];
            switch (c) {
            case '*':
                out += '%';
                break;
            case '?':
                out += '_';
                break;
            case '%':
            case '_':
            case '\\':
                out += '\\';
                out += c;
                break;
            case '#':
                fail(); // digit wildcard: not supported
            case '[':
                // [c]: one character taken literally; character lists are not supported.
                if (i + 2 < jet.size() && jet[i + 2] == ']') {
                    const char literal = jet[i + 1];
                    if (literal == '%' || literal == '_' || literal == '\\')
                        out += '\\';
                    out += literal;
                    i += 2;
                    break;
                }
                fail();
            default:
                out += c;
            }
        }
        return out;
    }

    std::string_view m_text;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    const std::vector<ColumnInfo>& m_columns;
    std::vector<Value>& m_params;
};

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

CriteriaTranslator::CriteriaTranslator(const std::vector<ColumnInfo>& columns) : m_columns(columns)
{
}

SqlCondition CriteriaTranslator::condition(std::string_view criteria) const
{
    SqlCondition result;
    if (blank(criteria))
        return result;
    Parser parser(criteria, m_columns, result.params);
    result.sql = parser.parseCondition();
    return result;
}

std::string CriteriaTranslator::orderBy(std::string_view sort) const
{
    if (blank(sort))
        return {};
    std::vector<Value> unused;
    Parser parser(sort, m_columns, unused);
    return parser.parseSort();
}

} // namespace platform::db
