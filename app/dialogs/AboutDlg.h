// CAboutDlg ("バージョン情報"): the program's version and build from the build itself, and the
// edition label. Ctrl+Shift and a click on the program icon open the hidden option dialog.
#pragma once

#include "widgets/DialogX.h"

#include <functional>

class QLabel;

namespace app {

class CAboutDlg : public CDialogX
{
public:
    static constexpr int IDD = 100;

    // customVariant: the edition for one firm (setting "TARNEX_CUSTOM_FLAG").
    explicit CAboutDlg(bool customVariant, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // Opens the hidden option dialog (CSecrectSetDlg) over the given parent and applies its result.
    void setSecretSettings(std::function<void(QWidget* parent)> open)
    {
        m_openSecretSettings = std::move(open);
    }

    // "for Linux ﾗｲﾄ版 Version <version of the build>".
    static QString VersionLine();
    static QString BuildNumber();

    QString versionText() const;
    QString buildText() const;
    QString editionText() const;
    QLabel* iconLabel() const { return m_icon; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_customVariant;
    std::function<void(QWidget*)> m_openSecretSettings;
    QLabel* m_icon = nullptr;
    QLabel* m_icon2 = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_edition = nullptr;
    QLabel* m_build = nullptr;
};

} // namespace app
