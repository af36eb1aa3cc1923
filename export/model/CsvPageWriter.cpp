// CsvPageWriter: records of the composed pages.
#include "export/model/CsvPageWriter.h"

#include "settings/HelperFunctions.h"

namespace estexport {

namespace {

// Turns composed pages into CSV lines and hands them to the file one at a time. The header and the
// records walk the same item table, which keeps captions and values in the same columns.
// WriteCsvHeader has to be called before the first outputPage, since lines go out in call order.
// The first failed write sets a flag that stops later lines, and the caller polls it between
// pages.
std::string trimmed(std::string s)
{
    settings::TrimString(s);
    return s;
}

// The field of one item for print line `row`.
std::string fieldValue(int id, const CsvPageWriter::ItemValue& value, int row)
{
    switch (id) {
    case 100:
        return value(54, row) + value(55, row);
    case 101:
        return value(56, row) + value(57, row);
    case 102:
        return value(66, row) + value(67, row);
    // A lower value that is blank after trimming is replaced by the upper one: 5 above and blanks
    // below gives 5.
    case 59: {
        std::string lower = trimmed(value(59, row));
        return lower.empty() ? value(58, row) : lower;
    }
    case 61: {
        std::string lower = trimmed(value(61, row));
        return lower.empty() ? value(60, row) : lower;
    }
    // The blank column still gets its quotes and comma, so the columns after it keep their places.
    case 103:
        return {};
    default:
        return value(id, row);
    }
}

void appendQuoted(std::string& line, const std::string& field)
{
    line += '"';
    for (char c : field) {
        // A quote is doubled before it is copied: 5"x becomes "5""x".
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// A field of the header or title line: as it is, unless a comma, a quote or a line end in it would
// split the line; then quoted like a record's field.
void appendField(std::string& line, const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        line += field;
    else
        appendQuoted(line, field);
}

} // namespace

CsvPageWriter::CsvPageWriter(CCSVFile& file, const CsvItemGroup& group,
                             const std::array<std::string, 8>& captions)
    : m_file(file), m_group(group), m_captions(captions), m_separator(group.options.SeparatorLine())
{
}

void CsvPageWriter::write(const std::string& line)
{
    if (!m_failed && !m_file.WriteLine(line))
        m_failed = true;
}

std::string CsvPageWriter::MakeHeaderLine(const CsvItemTable& table,
                                          const std::array<std::string, 8>& captions)
{
    std::string line;
    // A flag is used instead of testing for an empty line, because the first caption may itself be
    // empty and still needs its comma.
    bool first = true;
    for (const CsvItem& item : table.items()) {
        if (!first)
            line += ',';
        first = false;
        appendField(line, CsvHeaderCaption(item.id, captions));
    }
    return line + "\r\n";
}

std::string CsvPageWriter::MakeCsvLine(const CsvItemTable& table, const ItemValue& value, int position)
{
    std::string line;
    bool first = true;
    for (const CsvItem& item : table.items()) {
        if (!first)
            line += ',';
        first = false;
        appendQuoted(line, fieldValue(item.id, value, position));
    }
    return line + "\r\n";
}

void CsvPageWriter::WriteCsvHeader(const std::string& estimateName)
{
    write(MakeHeaderLine(m_group.items, m_captions));
    std::string title;
    appendField(title, estimateName);
    write(title + "\r\n");
}

void CsvPageWriter::outputPage(const print::ComposedPage& page)
{
    if (page.cover || !page.itemValue)
        return;
    const int count = static_cast<int>(page.lines.size());
    for (int row = 1; row <= count && !m_failed; ++row) {
        write(MakeCsvLine(m_group.items, page.itemValue, row));
        ++m_records;
    }
    // One separator is written even when both conditions hold. With no separator character the
    // line is a bare CR LF.
    if (page.endsWorkType || m_group.options.UCHIWAKE_CNV)
        write(m_separator + "\r\n");
}

} // namespace estexport
