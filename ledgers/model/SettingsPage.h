// What the settings sheet asks of each of its pages, without windows: a page fills itself from the
// working copy the first time it is shown and writes itself back when it is left; it may refuse to be
// left while one of its values is wrong.
#pragma once

namespace settings {
struct SysSetData;
}

namespace ledgers {

class SettingsPage
{
public:
    virtual ~SettingsPage() = default;

    // The first show: take the values of work.
    virtual void LoadPage(const settings::SysSetData& work) = 0;
    // Leaving the page (another page chosen, or OK): write the values into work and return true, or
    // return false (after telling the user why) to stay on the page; work is then left as it was.
    virtual bool StorePage(settings::SysSetData& work) = 0;
};

} // namespace ledgers
