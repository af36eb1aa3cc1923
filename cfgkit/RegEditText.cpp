// CRegEdit: REGEDIT4 text import (RegTextSet) and export (RegTextGet).
#include "cfgkit/FileEx.h"
#include "cfgkit/MessageHook.h"
#include "cfgkit/RegEdit.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/text/Utf8.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <optional>

namespace {

constexpr const char* kCaptionSet = "ﾚｼﾞｽﾄﾘの登録";
constexpr const char* kCaptionSave = "ﾚｼﾞｽﾄﾘの保存";
constexpr const char* kNotFound = "ﾚｼﾞｽﾄﾘﾌｧｲﾙ[%s]が見つかりませんでした処理を中止します。";
constexpr const char* kOpenFailed = "ﾚｼﾞｽﾄﾘﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。";
constexpr const char* kCreateFailed = "ﾚｼﾞｽﾄﾘ書込みﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。";
constexpr const char* kBadSignature = "ﾚｼﾞｽﾄﾘーﾌｧｲﾙのが不正です。";
constexpr const char* kMemoryError = "ﾒﾓﾘｰｴﾗｰです。";
constexpr const char* kFileError = "ﾌｧｲﾙｴﾗｰです。";
constexpr const char* kAskCreate = "環境保存ﾌｧｲﾙ[%s]を新規作成します。";
constexpr const char* kAskOverwrite = "環境保存ﾌｧｲﾙ[%s]を上書します。";
constexpr const char* kSignature = "REGEDIT4";
constexpr const char* kCrLf = "\r\n";
constexpr int kMissing = 3; // the readers' status for a missing key or value

void showError(const std::string& text)
{
    cfgkit::showMessage(text, kCaptionSet, framework::MB_OK | framework::MB_ICONERROR);
}

// Whole file content; nothing when it cannot be opened. Throws std::ios_base::failure on a read error.
std::optional<std::string> readFile(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::ios_base::failure("read");
    return content;
}

// Position of the quote that closes the name opened by the line's first character, or npos. A
// backslash takes the character after it into the name, so an escaped quote does not close it.
std::size_t closingQuote(const std::string& line)
{
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i;
    }
    return std::string::npos;
}

// Registry text escapes, decoded pairwise from the left: "\\" is one backslash, "\"" a quote; any
// other backslash stands for itself.
std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            ++i;
        out += text[i];
    }
    return out;
}

std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// A value line taken apart: its name (decoded), the line up to the value part, and the value part
// (which starts two characters after the name's closing quote, the '=' not being tested: a whole
// character, so a multi-byte one there never leaves half of itself in the value).
struct ValueLine
{
    std::string name;
    std::string prefix;
    std::string value;
};

std::optional<ValueLine> splitValueLine(const std::string& line)
{
    const auto close = closingQuote(line);
    if (close == std::string::npos)
        return std::nullopt;
    ValueLine parts;
    parts.name = unescape(std::string_view(line).substr(1, close - 1));
    const std::size_t valueStart =
        close + 1 < line.size() ? close + 1 + platform::utf8::next(line, close + 1).len : line.size();
    parts.prefix = line.substr(0, valueStart);
    parts.value = line.substr(valueStart);
    return parts;
}

std::string typeWord(const std::string& valuePart)
{
    const auto colon = valuePart.find(':');
    return colon == std::string::npos ? std::string() : valuePart.substr(0, colon);
}

std::string afterColon(const std::string& valuePart)
{
    const auto colon = valuePart.find(':');
    return colon == std::string::npos ? std::string() : valuePart.substr(colon + 1);
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a number the way the 32-bit strtoul with base 16 reads it: leading white space, an optional
// sign and "0x" prefix, then hexadecimal digits up to the first other character (none gives 0); too
// large a number gives 0xFFFFFFFF; a minus sign negates modulo 2^32.
std::uint32_t parseHex32(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint64_t>(hexDigit(text[i]));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

// One piece of "hex:" text of n characters gives (n - 1) / 3 + 1 bytes, read from the character
// pairs at offsets 0, 3, 6, ...
void appendHexBytes(std::string_view piece, std::vector<std::uint8_t>& bytes)
{
    if (piece.empty())
        return;
    const std::size_t count = (piece.size() - 1) / 3 + 1;
    for (std::size_t k = 0; k < count; ++k)
        bytes.push_back(static_cast<std::uint8_t>(parseHex32(piece.substr(3 * k, 2))));
}

bool endsWithBackslash(const std::string& line)
{
    return !line.empty() && line.back() == '\\';
}

// The lines that continue a value line: each line after one that ends with a backslash, up to a line
// that starts a section. A '[' line is never part of a value, so import and export agree on where
// every value and every section begins.
std::vector<std::string> continuationLines(const std::string& line, cfgkit::RegTextLines& in)
{
    std::vector<std::string> lines;
    bool more = endsWithBackslash(line);
    while (more) {
        const std::string* next = in.peek();
        if (next == nullptr || (!next->empty() && next->front() == '['))
            break;
        lines.push_back(*in.next());
        more = endsWithBackslash(lines.back());
    }
    return lines;
}

// Whether a value line can have continuation lines: binary values, values of types not handled here
// and lines whose name has no closing quote; string and dword values are one line each.
bool takesContinuations(const std::string& line)
{
    const auto parts = splitValueLine(line);
    if (!parts)
        return true;
    if (!parts->value.empty() && parts->value.front() == '"')
        return false;
    return typeWord(parts->value) != "dword";
}

void skipContinuations(const std::string& line, cfgkit::RegTextLines& in)
{
    if (takesContinuations(line))
        continuationLines(line, in);
}

void copyValueWhole(const std::string& line, cfgkit::RegTextLines& in, std::string& out)
{
    out += line + kCrLf;
    if (takesContinuations(line))
        for (const std::string& next : continuationLines(line, in))
            out += next + kCrLf;
}

} // namespace

int CRegEdit::RegTextSet(std::string path)
{
    CFileEx files;
    if (files.FindFileChk(path, 0, nullptr) != 1) {
        showError(platform::Format(kNotFound, path.c_str()));
        return 0;
    }
    RegTextSet_sub(path);
    return 0;
}

int CRegEdit::RegTextSet_sub(std::string path)
{
    // The writes under each root go into one transaction, committed at the end (also after an error:
    // what was imported before it stays).
    std::map<platform::RegRoot, std::unique_ptr<platform::RegistryStore::Transaction>> transactions;
    try {
        const auto content = readFile(path);
        if (!content) {
            showError(platform::Format(kOpenFailed, path.c_str()));
            return 0;
        }
        cfgkit::RegTextLines lines(*content);
        const auto first = lines.next();
        if (!first || *first != kSignature) {
            showError(kBadSignature);
            return 0;
        }
        std::optional<HKEY> root;
        std::string keyPath;
        while (auto line = lines.next()) {
            if (line->empty())
                continue;
            if (line->front() == '[') {
                HKEY sectionRoot = HKEY_CURRENT_USER;
                if (GetTextKeyData(*line, &sectionRoot, &keyPath) == 1) {
                    root = sectionRoot;
                    auto& transaction = transactions[sectionRoot.root];
                    if (!transaction)
                        transaction = std::make_unique<platform::RegistryStore::Transaction>(
                            *m_store, sectionRoot.root);
                } else {
                    root.reset();
                }
            } else if (line->front() == '"' && root) {
                SetRegData(*line, *root, keyPath, lines);
            } else if (line->front() == '"') {
                skipContinuations(*line, lines); // no key to write it to
            }
        }
    } catch (const std::bad_alloc&) {
        showError(kMemoryError);
    } catch (const std::ios_base::failure&) {
        showError(kFileError);
    }
    for (auto& [root, transaction] : transactions)
        transaction->commit();
    return 0;
}

int CRegEdit::GetTextKeyData(std::string line, HKEY* root, std::string* keyPath)
{
    static const struct
    {
        const char* name;
        platform::RegRoot root;
    } kRoots[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };
    const auto backslash = line.find('\\');
    if (backslash == std::string::npos || line.empty())
        return 0;
    const std::string rootName = line.substr(1, backslash - 1);
    for (const auto& known : kRoots) {
        if (rootName == known.name) {
            // The last character stands for the closing ']', whatever it is.
            std::string path(platform::utf8::dropLast(std::string_view(line).substr(backslash + 1)));
            if (root != nullptr)
                *root = known.root;
            if (keyPath != nullptr)
                *keyPath = std::move(path);
            return 1;
        }
    }
    return 0;
}

int CRegEdit::SetRegData(std::string line, HKEY root, std::string keyPath, cfgkit::RegTextLines& in)
{
    const auto parts = splitValueLine(line);
    if (!parts) {
        skipContinuations(line, in);
        return 0;
    }
    int status = 0;
    if (!parts->value.empty() && parts->value.front() == '"') {
        // The last character stands for the closing quote, whatever it is.
        const std::string data = unescape(platform::utf8::dropLast(std::string_view(parts->value).substr(1)));
        WriteRegData(root, keyPath, parts->name, REG_SZ, reinterpret_cast<const std::uint8_t*>(data.data()),
                     static_cast<std::uint32_t>(data.size()), &status);
        return 1;
    }
    const std::string type = typeWord(parts->value);
    if (type == "dword") {
        WriteDWordRegKey(root, keyPath, parts->name, parseHex32(afterColon(parts->value)), &status);
        return 1;
    }
    if (type == "hex") {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> pieces{afterColon(parts->value)};
        for (const std::string& next : continuationLines(line, in)) {
            const auto start = next.find_first_not_of(" \t\v\f\r\n");
            pieces.push_back(start == std::string::npos ? std::string() : next.substr(start));
        }
        for (std::string& piece : pieces) {
            if (endsWithBackslash(piece))
                piece.pop_back();
            appendHexBytes(piece, bytes);
        }
        WriteRegData(root, keyPath, parts->name, REG_BINARY, bytes.data(),
                     static_cast<std::uint32_t>(bytes.size()), &status);
        return 1;
    }
    skipContinuations(line, in); // a type not handled here
    return 0;
}

int CRegEdit::RegTextGet(std::string templatePath, std::string outputPath, int flags)
{
    CFileEx files;
    if (files.FindFileChk(templatePath, 0, nullptr) != 1) {
        showError(platform::Format(kNotFound, templatePath.c_str()));
        return 0;
    }
    const bool exists = files.FindFileChk(outputPath, 0, nullptr) == 1;
    int answer = framework::IDOK;
    const unsigned question = framework::MB_OKCANCEL | framework::MB_ICONQUESTION;
    if ((flags & 1) != 0 && !exists)
        answer =
            cfgkit::showMessage(platform::Format(kAskCreate, outputPath.c_str()), kCaptionSave, question);
    if ((flags & 2) != 0 && exists)
        answer =
            cfgkit::showMessage(platform::Format(kAskOverwrite, outputPath.c_str()), kCaptionSave, question);
    if (answer == framework::IDOK)
        RegTextGet_sub(templatePath, outputPath);
    return 0;
}

int CRegEdit::RegTextGet_sub(std::string templatePath, std::string outputPath)
{
    try {
        std::ofstream output(outputPath, std::ios::binary | std::ios::trunc);
        if (!output) {
            showError(platform::Format(kCreateFailed, outputPath.c_str()));
            return 0;
        }
        const auto content = readFile(templatePath);
        if (!content) {
            showError(platform::Format(kOpenFailed, templatePath.c_str()));
            return 0;
        }
        cfgkit::RegTextLines lines(*content);
        const auto first = lines.next();
        if (!first || *first != kSignature) {
            showError(kBadSignature);
            return 0;
        }
        std::string text = std::string(kSignature) + kCrLf;
        std::optional<HKEY> root;
        std::string keyPath;
        while (auto line = lines.next()) {
            if (line->empty()) {
                text += kCrLf;
            } else if (line->front() == '[') {
                HKEY sectionRoot = HKEY_CURRENT_USER;
                if (GetTextKeyData(*line, &sectionRoot, &keyPath) == 1)
                    root = sectionRoot;
                else
                    root.reset();
                text += *line + kCrLf;
            } else if (line->front() == '"' && root) {
                GetRegData(*line, *root, keyPath, lines, text);
            } else if (line->front() == '"') {
                copyValueWhole(*line, lines, text); // no key to read it from
            } else {
                text += *line + kCrLf;
            }
        }
        const std::string bytes = platform::cp932::fromUtf8(text);
        output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        output.close();
        if (!output) {
            showError(kFileError);
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        showError(kMemoryError);
    } catch (const std::ios_base::failure&) {
        showError(kFileError);
    }
    return 0;
}

int CRegEdit::GetRegData(std::string line, HKEY root, std::string keyPath, cfgkit::RegTextLines& in,
                         std::string& out)
{
    const auto parts = splitValueLine(line);
    if (!parts) {
        copyValueWhole(line, in, out);
        return 0;
    }
    int status = 0;
    if (!parts->value.empty() && parts->value.front() == '"') {
        const std::string value = GetRegString(root, keyPath, parts->name, {}, &status);
        // A line break inside the text cannot be written on one line; such a value is left out.
        if (status != 0 || value.find_first_of("\r\n") != std::string::npos)
            return 0;
        // Joined as strings, never through %s: the template's name text may hold a NUL.
        out += parts->prefix + '"' + escape(value) + '"' + kCrLf;
        return 1;
    }
    const std::string type = typeWord(parts->value);
    if (type == "dword") {
        // Through the path as a whole string: a key name may hold a NUL, which a C string would cut.
        const std::uint32_t value = GetDWordRegKey(root, keyPath, parts->name, KEY_READ, 0, &status);
        if (status == kMissing)
            status = 0; // written as 0
        if (status != 0)
            return 0;
        out += parts->prefix + platform::Format("dword:%08x\r\n", value);
        return 1;
    }
    if (type == "hex") {
        // The template's own continuation lines go with its value line, whatever is written for it.
        continuationLines(line, in);
        int size = 0;
        std::unique_ptr<std::uint8_t[]> bytes(
            GetBinaryRegKey(root, keyPath, parts->name, KEY_READ, nullptr, &size, &status));
        if (status == kMissing)
            return 1; // no line
        if (status != 0)
            return 0;
        std::string text = parts->prefix + "hex:";
        bool firstOnLine = true;
        for (int i = 0; i < size; ++i) {
            if (!firstOnLine)
                text += ',';
            text += platform::Format("%02x", bytes[static_cast<std::size_t>(i)]);
            firstOnLine = false;
            const bool last = i + 1 == size;
            if (platform::cp932::byteLength(text) > 75 || last) {
                if (!last)
                    text += ",\\";
                out += text + kCrLf;
                text = "  ";
                firstOnLine = true;
            }
        }
        return 1;
    }
    // A type this class does not handle: the template's value stays as it is, with its continuations.
    copyValueWhole(line, in, out);
    return 0;
}
