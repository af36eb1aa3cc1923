// The support tool's progress window: the file being copied, a bar with its percent, and a Cancel
// button that stops the run after the file being copied.
#pragma once

#include "framework/core/ProgressSink.h"

#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace support {

// Shown without a loop of its own, modal to its owner's window while it is shown: the owner takes no
// input (the window itself does; a disabled owner would disable it too, Cancel and Esc included).
// Each call of the sink handles the window's pending events, so the window paints and its Cancel
// button and Esc work.
class CProgressDlg : public QDialog, public framework::ProgressSink
{
public:
    CProgressDlg(QWidget* owner, const std::string& caption, int lower, int upper);
    ~CProgressDlg() override;

    void setText(std::string_view text) override;
    void setRange(int lower, int upper) override;
    void addRange(int count) override;
    void step() override;
    bool isCancelled() override;
    void finish() override;

    int position() const { return m_position; }
    QString percentText() const;
    QString statusText() const;
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    void pump();

    QProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_status;
    QPushButton* m_cancel;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    bool m_cancelled = false;
};

} // namespace support
