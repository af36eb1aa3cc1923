// Reading the master and estimate folders from the program's settings.
#include "support/model/InstallFolders.h"

#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "settings/SystemSettings.h"

#include <QStandardPaths>
#include <QString>
#include <cstdlib>

namespace support {

InstallFolders LoadInstallFolders(const std::filesystem::path& documents)
{
    platform::RegistryStore store;
    const platform::Profile profile(store, "Norvane", "Qvx5L");
    platform::SecretStore secrets;
    settings::SystemSettings settings(secrets);
    settings.LoadSystemSettings(profile, documents);
    // The store, the secrets and the settings last only for this call; the result holds its own
    // paths, so a later change of the settings is seen only by loading again.
    return {settings.Sys().DefaultMatPath, settings.Sys().DefaultPath};
}

std::filesystem::path DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents.toStdString();
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. The last resort is the system's temporary folder, and
    // temp_directory_path throws when that is not a usable directory.
    return home && home[0] ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

} // namespace support
