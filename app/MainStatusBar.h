// The main window's status bar: six panes (prompt, progress caption, kana, caps, num, input mode)
// and the progress bar that the estimate tree's long runs show in it.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <array>
#include <string>

class QLabel;

namespace app {

class MainStatusBar : public QStatusBar
{
public:
    static constexpr int kPaneCount = 6;
    // Pane ids in pane order: the prompt (0), the caption (105), kana, caps, num, input mode.
    static constexpr std::array<int, kPaneCount> kPaneIds{0, 105, 0xE706, 0xE701, 0xE702, 0xE704};
    static constexpr int kProgressControlId = 318;

    explicit MainStatusBar(QWidget* parent = nullptr);

    // The text of pane 0 (command prompts and messages).
    void setPrompt(const QString& text);
    QLabel* pane(int index) const { return m_panes.at(static_cast<std::size_t>(index)); }
    int CommandToIndex(int id) const;

    // 0 "上書", 1 "挿入", 2 "数値", 3 "書禁"; any other mode empties the indicator.
    void SetEditModeIndicator(int mode);
    static const char* EditModeText(int mode);

    // show: caption pane as wide as the caption plus 10 pixels, prompt collapsed, a progress bar of
    // 150 pixels in the kana pane. Ignored while the bar is shown. Hide: the layout is restored and the
    // bar destroyed (also when it was not shown).
    void ShowStatusProgress(bool show, const std::string& caption);
    // Only while shown: range 0..max, step 1, count 0 (the whole int range: our bar is not 16-bit).
    void SetStatusProgressRange(int max);
    // The range set last while shown; -1 while not shown.
    int GetStatusProgressMax() const;
    // Only while shown: counts a step; the bar moves while the count stays below the maximum.
    void StepStatusProgress();

    bool isProgressShown() const { return m_shown; }
    QProgressBar* progressBar() const { return m_progress.data(); }
    int progressCount() const { return m_count; }

private:
    std::array<QLabel*, kPaneCount> m_panes{};
    QPointer<QProgressBar> m_progress;
    bool m_shown = false;
    int m_max = 0;
    int m_count = 0;
};

} // namespace app
