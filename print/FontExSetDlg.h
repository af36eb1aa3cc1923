// CFontExSetDlg: the less common LOGFONT members of a designer item (dialog 445 "ﾌｫﾝﾄ詳細設定"): the two
// angles, character set, output and clipping precision, quality, pitch and family, each chosen by its
// Win32 constant name.
#pragma once

#include "platform/window/LogFont.h"
#include "widgets/DialogX.h"

#include <array>

class QComboBox;
class QSpinBox;

namespace print {

class CFontExSetDlg : public CDialogX
{
public:
    enum { IDD = 445 };
    // The combos in order: character set, output precision, clipping precision, quality, pitch, family.
    static constexpr std::array<int, 6> kComboIds{1389, 1424, 1078, 1212, 1213, 1214};

    explicit CFontExSetDlg(platform::LogFont font, QWidget* parent = nullptr);
    // The LOGFONT as 更新 or OK left it.
    const platform::LogFont& font() const { return m_font; }
    QComboBox* combo(int i) const { return m_combos[static_cast<std::size_t>(i)]; }
    // 更新: the controls into the LOGFONT.
    void Apply();

private:
    platform::LogFont m_font;
    QSpinBox* m_escapement;
    QSpinBox* m_orientation;
    std::array<QComboBox*, 6> m_combos{};
};

} // namespace print
