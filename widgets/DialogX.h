// The base of the program's dialogs: the light cyan background RGB(230, 255, 255).
#pragma once

#include <QDialog>

class CDialogX : public QDialog
{
public:
    // templateId is the dialog's resource number, kept for help and tooltip tables.
    explicit CDialogX(int templateId = 0, QWidget* parent = nullptr);

    int templateId() const { return m_templateId; }

    // Sets the background; derived dialogs call it first and then fill their controls. Runs
    // before the first show (from showEvent) when a derived dialog has not called it.
    virtual bool OnInitDialog();

    static constexpr QRgb kBackground = 0xFFE6FFFF; // RGB(230, 255, 255)

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_templateId;
    bool m_initialised = false;
};
