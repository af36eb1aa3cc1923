// The standard printer row of the data folder's Printer.mdb, through CPrinterSet.
#pragma once

#include "ledgers/model/StandardPrinterRow.h"

namespace estdata {
class RecordsetHost;
}

namespace ledgers {

class PrinterSetRow : public StandardPrinterRow
{
public:
    static constexpr const char* kStandardPrinter = "標準ﾌﾟﾘﾝﾀｰ";

    explicit PrinterSetRow(estdata::RecordsetHost& host) : m_host(host) {}

    bool Load(std::optional<estdata::PrinterSettings>* printer, long* offsetX, long* offsetY) override;
    void Save(const std::optional<estdata::PrinterSettings>& printer, long offsetX, long offsetY) override;

private:
    estdata::RecordsetHost& m_host;
};

} // namespace ledgers
