// What a window that changed the live settings (the settings sheet) tells the program, so that what
// depends on them follows at once. Implemented by the application.
#pragma once

namespace services {

class SettingsObserver
{
public:
    virtual ~SettingsObserver() = default;

    // The live settings changed: the program applies the ones that act outside the settings record
    // (input-method switching of the input fields, the application font) without waiting for a restart.
    virtual void OnSettingsChanged() = 0;
};

} // namespace services
