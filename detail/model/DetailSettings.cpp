// Loading the settings of a detail window's file.
#include "detail/model/DetailSettings.h"

#include "data/CaptionSetSource.h"
#include "data/EstSettingsFile.h"

namespace detail {

namespace {

// Keeps the captions the record has: no caption set is looked up here (Load takes them from the
// estimate's window).
class KeptCaptions : public estdata::CaptionSetSource
{
public:
    void OpenFile() override {}
    int RestoreFile() override { return 0; }
    std::optional<estdata::CaptionSet> FindSet(const std::string&) override { return std::nullopt; }
    std::optional<estdata::CaptionSet> FirstSet() override { return std::nullopt; }
    void Close() override {}
};

} // namespace

bool DetailSettings::Load(estdata::RecordsetHost& records, const settings::SysSetData& program,
                          const std::string& path, const settings::EstSetData* estimate,
                          settings::SysSetData* out)
{
    *out = program;
    KeptCaptions captions;
    if (estdata::LoadEstSettings(records, path, &out->Est, captions, nullptr) == 0)
        return false;
    if (estimate) {
        out->Est.KoumokuSetName = estimate->KoumokuSetName;
        out->Est.Caption = estimate->Caption;
    }
    return true;
}

} // namespace detail
