/*
 * Opens the settings sheet for the whole system or for one estimate and carries its answer back.
 * The order is the same on each route: Begin of a run object supplies the working copy, the sheet
 * edits it, Finish gets the answer with the edited copy, and the settings observer is told after
 * OK. The modal routes keep the run on the stack, while the route that does not wait shares it
 * with the handler of the sheet's finished signal.
 */
#include "ledgers/SettingsCommands.h"

#include "framework/CommandMap.h"
#include "framework/KeyboardReturn.h"
#include "ledgers/model/EstSettingsRun.h"
#include "ledgers/model/PrinterSetRow.h"
#include "ledgers/model/SystemSettingsRun.h"
#include "services/SettingsObserver.h"
#include "services/WindowServices.h"

#include <QPointer>
#include <memory>

namespace ledgers {

namespace {

// One run of the system settings: the printer row, the run and the sheet, alive until it closed.
struct SystemRun
{
    // The row is handed to the run, so it must stay declared before it: members are built in that
    // order and destroyed in reverse.
    explicit SystemRun(services::WindowServices& s)
        : services(s), row(s.records), run(s.settings, s.profile, s.printers, row, &s.prompter)
    {
    }
    services::WindowServices& services;
    PrinterSetRow row;
    SystemSettingsRun run;
};

// Calls Begin, so each sheet made here starts its run; finish has to follow once for it.
CSysSetPropSheet* makeSystemSheet(SystemRun& r, QWidget* parent, bool developerMode,
                                  std::function<void(const QFont&)> applyAppFont)
{
    CSysSetPropSheet::Options options;
    options.mode = SheetMode::System;
    options.developerMode = developerMode;
    options.applyAppFont = std::move(applyAppFont);
    return new CSysSetPropSheet(r.services, options, r.run.Begin(), parent);
}

// The run is finished after Cancel too. The observer comes second, so that it meets the settings
// as Finish left them.
bool finish(SystemRun& r, CSysSetPropSheet& sheet, bool ok)
{
    r.run.Finish(ok, sheet.work());
    if (ok)
        r.services.settingsChanged.OnSettingsChanged();
    return ok;
}

} // namespace

bool RunSystemSettings(services::WindowServices& services, QWidget* parent, bool developerMode,
                       std::function<void(const QFont&)> applyAppFont)
{
    SystemRun r(services);
    // Declared after the run, so the sheet is destroyed first.
    std::unique_ptr<CSysSetPropSheet> sheet(
        makeSystemSheet(r, parent, developerMode, std::move(applyAppFont)));
    const bool ok = sheet->exec() == QDialog::Accepted;
    return finish(r, *sheet, ok);
}

CSysSetPropSheet* OpenSystemSettings(services::WindowServices& services, QWidget* parent, bool developerMode,
                                     std::function<void(bool ok)> done,
                                     std::function<void(const QFont&)> applyAppFont)
{
    // This function returns while the sheet is still open, so the handler below holds the run and
    // keeps it alive until the connection goes.
    auto r = std::make_shared<SystemRun>(services);
    CSysSetPropSheet* sheet = makeSystemSheet(*r, parent, developerMode, std::move(applyAppFont));
    // The sheet deletes itself after closing: the pointer returned below is good until then, and
    // nobody else should own it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(sheet, &QDialog::finished, sheet,
                     [r, sheet, done, owner = QPointer<QWidget>(parent)](int result) {
                         if (owner) // the window the sheet was opened over takes the keyboard again
                             owner->activateWindow();
                         const bool ok = finish(*r, *sheet, result == QDialog::Accepted);
                         if (done)
                             done(ok);
                     });
    sheet->open();
    return sheet;
}

bool RunEstSettings(services::WindowServices& services, EstSettingsHost& host, QWidget* parent,
                    CSysSetPropSheet::Options options)
{
    // Replaces whatever mode the caller put into the options.
    options.mode = SheetMode::Estimate;
    EstSettingsRun run(services.settings, services.printers, host);
    CSysSetPropSheet sheet(services, options, run.Begin(), parent);
    const bool ok = sheet.exec() == QDialog::Accepted;
    run.Finish(ok, sheet.work());
    if (ok)
        services.settingsChanged.OnSettingsChanged();
    return ok;
}

void AttachEstSettingsCommand(QWidget& view, framework::CommandMap& map, int command,
                              services::WindowServices& services, std::function<EstSettingsTarget()> target)
{
    // view and services are held by reference and must outlive the binding. target is asked at
    // each run, so the window's role may change in between.
    map.on(command, [&view, &services, target = std::move(target)] {
        // Once the sheet and its boxes have gone, the keyboard is back where the user was.
        const framework::KeyboardReturn back;
        // Declared after the keyboard guard, so the guard is the last to be destroyed. A target
        // without a host opens nothing.
        EstSettingsTarget t = target();
        if (!t.host)
            return;
        CSysSetPropSheet::Options options;
        options.master = t.master;
        options.noPages = t.referenceOnly;
        RunEstSettings(services, *t.host, view.window(), options);
    });
}

} // namespace ledgers
