// Stored form of the printer settings that take the place of DEVNAMES and DEVMODE.
#include "data/PrinterSettings.h"

#include "settings/SysSetData.h"

#include <cstring>

namespace estdata {

namespace {

// Turns printer settings into two byte blobs and back, field by field, so that the stored layout
// depends neither on the struct's memory layout nor on the machine's byte order. Writer appends
// and Reader consumes in the same sequence, so the two blob methods and fromBlobs must keep their
// field order in step. The remaining functions work out paper sizes and form sheets and describe
// the PDF printer.
constexpr std::uint16_t kVersion = 1;

class Writer
{
public:
    explicit Writer(const char* magic)
    {
        // Four bytes of magic and two of version make the six-byte header that Reader checks;
        // magic must hold at least four characters.
        m_out.insert(m_out.end(), magic, magic + 4);
        put16(kVersion);
    }
    void put16(std::uint16_t v)
    {
        m_out.push_back(static_cast<std::uint8_t>(v));
        m_out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void put32(std::int32_t value)
    {
        // Shifting the unsigned copy gives plain two's-complement bytes, lowest first: 2100
        // (0x834) is stored as 34 08 00 00.
        auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void putText(const std::string& s)
    {
        put32(static_cast<std::int32_t>(s.size()));
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

class Reader
{
public:
    Reader(const std::vector<std::uint8_t>& in, const char* magic) : m_in(in)
    {
        // The size is tested first, so neither memcmp nor the version bytes read past the end; an
        // empty blob fails here.
        m_ok = in.size() >= 6 && std::memcmp(in.data(), magic, 4) == 0;
        m_pos = 4;
        std::uint16_t version = 0;
        if (m_ok)
            version = static_cast<std::uint16_t>(in[4] | (in[5] << 8));
        m_pos = 6;
        // Higher versions pass too: the known fields are read and bytes appended after them are
        // ignored.
        m_ok = m_ok && version >= 1;
    }
    bool ok() const { return m_ok; }
    std::int32_t get32()
    {
        // A failure sticks: later reads return 0 or an empty text, so fromBlobs can read every
        // field and ask ok() once at the end. While m_ok holds, m_pos is at most the size, so the
        // subtraction cannot wrap.
        if (!m_ok || m_in.size() - m_pos < 4) {
            m_ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_in[m_pos + i]) << (8 * i);
        m_pos += 4;
        return static_cast<std::int32_t>(v);
    }
    std::string getText()
    {
        auto n = get32();
        // With 10 bytes left after the count, a count of 12 or -1 fails the reader instead of
        // reading past the end.
        if (!m_ok || n < 0 || m_in.size() - m_pos < static_cast<std::size_t>(n)) {
            m_ok = false;
            return {};
        }
        std::string s(m_in.begin() + static_cast<long>(m_pos), m_in.begin() + static_cast<long>(m_pos) + n);
        m_pos += static_cast<std::size_t>(n);
        return s;
    }

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<std::uint8_t>& m_in;
    std::size_t m_pos = 0;
    bool m_ok = false;
};

} // namespace

std::vector<std::uint8_t> PrinterSettings::devNamesBlob() const
{
    Writer w("QVDN");
    w.putText(driver);
    w.putText(device);
    w.putText(port);
    return w.take();
}

std::vector<std::uint8_t> PrinterSettings::devModeBlob() const
{
    Writer w("QVDM");
    w.putText(device);
    w.put32(paperSize);
    w.put32(orientation);
    w.put32(copies);
    w.put32(collate);
    w.put32(duplex);
    w.put32(resolution);
    w.put32(paperWidth);
    w.put32(paperLength);
    return w.take();
}

std::optional<PrinterSettings> PrinterSettings::fromBlobs(const std::vector<std::uint8_t>& devNames,
                                                          const std::vector<std::uint8_t>& devMode)
{
    PrinterSettings p;
    Reader names(devNames, "QVDN");
    p.driver = names.getText();
    p.device = names.getText();
    p.port = names.getText();
    Reader mode(devMode, "QVDM");
    mode.getText(); // the device name again, as DEVMODE carries it
    p.paperSize = mode.get32();
    p.orientation = mode.get32();
    p.copies = mode.get32();
    p.collate = mode.get32();
    p.duplex = mode.get32();
    p.resolution = mode.get32();
    p.paperWidth = mode.get32();
    p.paperLength = mode.get32();
    if (!names.ok() || !mode.ok())
        return std::nullopt;
    return p;
}

PaperSize PaperSizeOf(const PrinterSettings& printer)
{
    for (const StandardPaper& paper : kStandardPapers)
        if (paper.code == printer.paperSize)
            return paper.size;
    if (printer.paperSize == kPaperUser && printer.paperWidth > 0 && printer.paperLength > 0)
        return {printer.paperWidth, printer.paperLength};
    // Relies on A4 staying the first entry of kStandardPapers.
    return kStandardPapers.front().size; // A4
}

PrinterSettings PdfPrinterSettings()
{
    PrinterSettings p;
    p.driver = kPdfPrinterDriver;
    p.device = kPdfPrinterName;
    p.paperSize = kPaperA4;
    p.orientation = 1;
    p.resolution = kPdfPrinterResolution;
    return p;
}

bool IsPdfPrinter(const PrinterSettings& printer)
{
    // The name alone decides, so the PDF printer is still recognised after FitStandInToForm has
    // changed its paper and orientation.
    return printer.device == kPdfPrinterName;
}

FormSheet FormSheetOf(const settings::EstSetData& est)
{
    return FormSheetOf(est.DefFormGrpName, est.FormSize, est.FormOrient);
}

} // namespace estdata
