// Jet-style filter, criteria and sort strings to SQL with bound literals and checked, quoted names.
#include "platform/db/CriteriaTranslator.h"

#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

#include <algorithm>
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

// The parsed criteria as a tree, written out as SQL once parsing is done. The SQL keeps nesting only
// where the criteria nest: runs of OR or AND are one flat list, parentheses appear only where SQLite's
// precedence needs them. SQLite's parser has a fixed stack (about 100 entries) and its expressions a
// depth limit of 1000, so every nesting level of the text costs at most one stack entry: the deepest
// term of a list is written first (AND and OR are commutative for these side-effect-free terms), and a
// long list is written as nested halves, so its depth grows with the logarithm of its length.
struct Node
{
    enum class Kind {
        Atom,    // text: a field, a placeholder or a literal
        Postfix, // children[0] as an operand, then text (" IS NULL", " <> 0", " LIKE ?3 ESCAPE '\'")
        Compare, // children[0] text children[1], both as operands; text is the operator
        Not,     // NOT children[0]
        And,     // children joined by AND
        Or,      // children joined by OR
    };
    Kind kind = Kind::Atom;
    std::string text;
    std::vector<Node> children;
    int cost = 1; // parser stack entries its SQL needs, roughly: the deepest terms are written first
};

// Lists longer than this are written as nested halves.
constexpr std::size_t FlatListLength = 8;

bool isList(const Node& n)
{
    return n.kind == Node::Kind::And || n.kind == Node::Kind::Or;
}

int operandCost(const Node& n)
{
    return n.kind == Node::Kind::Atom ? 1 : n.cost + 1;
}

Node atom(std::string text)
{
    Node n;
    n.text = std::move(text);
    return n;
}

Node postfix(Node operand, std::string suffix)
{
    Node n;
    n.kind = Node::Kind::Postfix;
    n.text = std::move(suffix);
    n.cost = std::max(operandCost(operand), 4);
    n.children.push_back(std::move(operand));
    return n;
}

std::string_view mirrored(std::string_view op)
{
    if (op == "<")
        return ">";
    if (op == ">")
        return "<";
    if (op == "<=")
        return ">=";
    if (op == ">=")
        return "<=";
    return op; // = and <>
}

Node compare(Node left, std::string_view op, Node right)
{
    // A parenthesised right operand is written first, with the operator mirrored. Collation is not
    // affected: a parenthesised operand here is never a bare column.
    if (right.kind != Node::Kind::Atom && operandCost(right) > operandCost(left)) {
        std::swap(left, right);
        op = mirrored(op);
    }
    Node n;
    n.kind = Node::Kind::Compare;
    n.text = std::string(op);
    n.cost = std::max(operandCost(left), 2 + operandCost(right));
    n.children.push_back(std::move(left));
    n.children.push_back(std::move(right));
    return n;
}

Node negation(Node child)
{
    Node n;
    n.kind = Node::Kind::Not;
    n.cost = 1 + (isList(child) ? child.cost + 1 : child.cost);
    n.children.push_back(std::move(child));
    return n;
}

// The terms of one AND or OR run (a nested run of the same operator is merged into it), costliest
// first.
Node list(Node::Kind kind, std::vector<Node> terms)
{
    Node n;
    n.kind = kind;
    for (Node& term : terms) {
        if (term.kind == kind) {
            for (Node& inner : term.children)
                n.children.push_back(std::move(inner));
        } else {
            n.children.push_back(std::move(term));
        }
    }
    // An OR inside an AND is written in parentheses.
    auto costIn = [kind](const Node& term) {
        return kind == Node::Kind::And && term.kind == Node::Kind::Or ? term.cost + 1 : term.cost;
    };
    std::stable_sort(n.children.begin(), n.children.end(),
                     [&](const Node& a, const Node& b) { return costIn(a) > costIn(b); });
    n.cost = costIn(n.children.front());
    if (n.children.size() > 1)
        n.cost = std::max(n.cost, 3 + costIn(n.children[1]));
    return n;
}

class SqlWriter
{
public:
    std::string write(const Node& root)
    {
        node(root);
        return std::move(m_out);
    }

private:
    void node(const Node& n)
    {
        switch (n.kind) {
        case Node::Kind::Atom:
            m_out += n.text;
            break;
        case Node::Kind::Postfix:
            operand(n.children[0]);
            m_out += n.text;
            break;
        case Node::Kind::Compare:
            operand(n.children[0]);
            m_out += ' ';
            m_out += n.text;
            m_out += ' ';
            operand(n.children[1]);
            break;
        case Node::Kind::Not:
            m_out += "NOT ";
            if (isList(n.children[0]))
                parenthesised(n.children[0]);
            else
                node(n.children[0]);
            break;
        case Node::Kind::And:
        case Node::Kind::Or:
            terms(n, 0, n.children.size());
            break;
        }
    }

    void operand(const Node& n)
    {
        if (n.kind == Node::Kind::Atom)
            node(n);
        else
            parenthesised(n);
    }

    void parenthesised(const Node& n)
    {
        m_out += '(';
        node(n);
        m_out += ')';
    }

    void term(const Node& list, const Node& n)
    {
        if (list.kind == Node::Kind::And && n.kind == Node::Kind::Or)
            parenthesised(n);
        else
            node(n);
    }

    // Terms [begin, end) of a list; a long run as its first half, then its second half in parentheses
    // (the operators associate to the left, so the first half needs none).
    void terms(const Node& list, std::size_t begin, std::size_t end)
    {
        const char* op = list.kind == Node::Kind::And ? " AND " : " OR ";
        if (end - begin <= FlatListLength) {
            for (std::size_t i = begin; i < end; ++i) {
                if (i > begin)
                    m_out += op;
                term(list, list.children[i]);
            }
            return;
        }
        const std::size_t middle = begin + (end - begin) / 2;
        terms(list, begin, middle);
        m_out += op;
        m_out += '(';
        terms(list, middle, end);
        m_out += ')';
    }

    std::string m_out;
};

// One parsed operand: its node and, for a True/False literal, the truth value.
struct Operand
{
    Node node;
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
        Node root = parseOr();
        expectEnd();
        return SqlWriter().write(root);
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

    // A numbered placeholder: terms may be written in another order than they were read.
    std::string param(Value value)
    {
        m_params.push_back(std::move(value));
        return "?" + std::to_string(m_params.size());
    }

    Node parseOr()
    {
        enter();
        std::vector<Node> terms;
        terms.push_back(parseAnd());
        while (isKeyword("OR")) {
            ++m_pos;
            terms.push_back(parseAnd());
        }
        --m_depth;
        return terms.size() == 1 ? std::move(terms.front()) : list(Node::Kind::Or, std::move(terms));
    }

    Node parseAnd()
    {
        std::vector<Node> terms;
        terms.push_back(parseNot());
        while (isKeyword("AND")) {
            ++m_pos;
            terms.push_back(parseNot());
        }
        return terms.size() == 1 ? std::move(terms.front()) : list(Node::Kind::And, std::move(terms));
    }

    Node parseNot()
    {
        // NOT NOT x is x as a truth value, but not as a number ("NOT NOT 5" is 1): an even run of NOTs
        // is written as two, an odd run as one.
        int nots = 0;
        while (isKeyword("NOT")) {
            ++m_pos;
            enter();
            ++nots;
        }
        Node node = parsePredicate();
        m_depth -= nots;
        if (nots > 0)
            node = negation(std::move(node));
        if (nots > 1 && nots % 2 == 0)
            node = negation(std::move(node));
        return node;
    }

    Node parsePredicate()
    {
        Operand left = parseOperand();
        if (peek().kind == Tok::Op) {
            const std::string op = take().text;
            Operand right = parseOperand();
            if ((op == "=" || op == "<>") && (left.boolLiteral || right.boolLiteral) &&
                !(left.boolLiteral && right.boolLiteral)) {
                // Yes/No fields: any non-zero value is true.
                Operand& value = left.boolLiteral ? right : left;
                const bool truth = *(left.boolLiteral ? left.boolLiteral : right.boolLiteral);
                const bool wantNonZero = (op == "=") == truth;
                return postfix(std::move(value.node), wantNonZero ? " <> 0" : " = 0");
            }
            return compare(std::move(left.node), op, std::move(right.node));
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
            return postfix(std::move(left.node), negated ? " IS NOT NULL" : " IS NULL");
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
            return postfix(std::move(left.node), (negated ? " NOT LIKE " : " LIKE ") +
                                                     param(likePattern(pattern.text)) + " ESCAPE '\\'");
        }
        return std::move(left.node);
    }

    Operand parseOperand()
    {
        const Token& t = take();
        switch (t.kind) {
        case Tok::BracketName:
            return {atom(fieldFromToken(t)), {}};
        case Tok::String:
            return {atom(param(Value(t.text))), {}};
        case Tok::Number:
            return {atom(param(number(t.text, false))), {}};
        case Tok::Minus: {
            const Token& n = take();
            if (n.kind != Tok::Number)
                fail();
            return {atom(param(number(n.text, true))), {}};
        }
        case Tok::LParen: {
            Node inner = parseOr();
            if (take().kind != Tok::RParen)
                fail();
            return {std::move(inner), {}};
        }
        case Tok::Name:
            if (equalsNoCase(t.text, "TRUE"))
                return {atom("(-1)"),
                        true}; // our constant, so that a rewritten comparison leaves no parameter
            if (equalsNoCase(t.text, "FALSE"))
                return {atom("0"), false};
            if (equalsNoCase(t.text, "NULL"))
                return {atom("NULL"), {}};
            return {atom(fieldFromToken(t)), {}};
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
