// CsvPageWriter: the page sink of a CSV export: the header and title lines, one record per print line
// of every composed page, and the separator line after a work type (or after every page when the item
// group keeps the page structure).
#pragma once

#include "export/model/CSVFile.h"
#include "export/model/CsvItemTable.h"
#include "print/model/ComposedPage.h"

#include <array>
#include <functional>
#include <string>

namespace estexport {

class CsvPageWriter : public print::PageSink
{
public:
    using ItemValue = std::function<std::string(int linkItemNo, int row)>;

    // file, group and captions must outlive the writer. captions: the column captions No., 名称, 摘要,
    // 数量, 単位, 単価, 金額, 備考 of the estimate's caption set (form items 105-112).
    CsvPageWriter(CCSVFile& file, const CsvItemGroup& group, const std::array<std::string, 8>& captions);

    bool wantsCells() const override { return false; }
    // Cover pages hold no print lines and write nothing.
    void outputPage(const print::ComposedPage& page) override;

    // The header line (captions, commas between) and the title line (the estimate's name). A caption or
    // name is written as it is, or in double quotes (a quote in it doubled) when it holds a comma, a
    // quote or a line end.
    void WriteCsvHeader(const std::string& estimateName);
    // The record of print line `position` (from 1): every item's value in double quotes (a quote in
    // it doubled), commas between, CR LF.
    static std::string MakeCsvLine(const CsvItemTable& table, const ItemValue& value, int position);
    // The header line with its CR LF (captions quoted as WriteCsvHeader says).
    static std::string MakeHeaderLine(const CsvItemTable& table, const std::array<std::string, 8>& captions);

    // A write failed: the export ends (the file's error() says why).
    bool failed() const { return m_failed; }
    int records() const { return m_records; }

private:
    void write(const std::string& line);

    CCSVFile& m_file;
    const CsvItemGroup& m_group;
    const std::array<std::string, 8>& m_captions;
    std::string m_separator;
    bool m_failed = false;
    int m_records = 0;
};

} // namespace estexport
