// Qt's own texts (the buttons and labels of its standard dialogs) in Japanese, for every program of
// the package.
#pragma once

#include <memory>

class QTranslator;

namespace framework {

// Installs Qt's Japanese translations (qtbase_ja) into the application; the translator lives as long
// as the pointer. Null when the translations are not installed on this machine.
std::unique_ptr<QTranslator> InstallQtTranslations();

} // namespace framework
