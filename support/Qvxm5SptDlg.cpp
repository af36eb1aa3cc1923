// The support tool's window.
#include "support/Qvxm5SptDlg.h"

#include "res/icons/Icons.h"
#include "support/ProgressDlg.h"
#include "support/model/LiteConversion.h"
#include "widgets/DialogControls.h"
#include "widgets/FileDialogColumns.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace support {

namespace {

// Builds the support tool's window and carries out its commands. Each button's handler gathers
// what its job needs, from the environment's folders, a disc search or file dialogs, and hands the
// work to InstallRun, EudcInstall or ConvertLiteFile. An install run is given the window as its
// progress host; openProgress makes the progress window, which m_progress points to until the
// run's sink is destroyed. The font install is passed m_bNeedRestart, the flag that the restart
// test sets and accept reads before the window closes.
QPushButton* commandButton(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    dialogs::setControlId(button, id);
    // With auto-default on, the button with the focus would become the default, and Enter would
    // run its command instead of OK.
    button->setAutoDefault(false);
    return button;
}

// The sink of one run: the progress window, which the dialog forgets when it goes.
class RunProgress : public framework::ProgressSink
{
public:
    // slot refers to the dialog's own pointer, not a copy, so that the destructor can clear it.
    // The dialog must therefore outlive this sink.
    RunProgress(CProgressDlg* window, CProgressDlg*& slot) : m_window(window), m_slot(slot) {}
    ~RunProgress() override
    {
        // Cleared before the delete, so progressWindow() gives null and not a window being
        // destroyed. The delete also takes the window off its Qt parent's list of children, so the
        // dialog will not delete it a second time.
        m_slot = nullptr;
        delete m_window;
    }
    void setText(std::string_view text) override { m_window->setText(text); }
    void setRange(int lower, int upper) override { m_window->setRange(lower, upper); }
    void addRange(int count) override { m_window->addRange(count); }
    void step() override { m_window->step(); }
    bool isCancelled() override { return m_window->isCancelled(); }
    void finish() override { m_window->finish(); }

private:
    CProgressDlg* m_window;
    CProgressDlg*& m_slot;
};

} // namespace

// m_discs is built from m_env, so m_env must stay declared before it in the class. The folder
// callback captures this and is meant for use after construction, when a disc is looked for.
CQvxm5SptDlg::CQvxm5SptDlg(SupportEnvironment env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env)),
      m_discs(m_env.volumes, [this](const std::string& title) { return chooseDiscFolder(title); }),
      m_restartTest(new QAction(QStringLiteral("再起動テスト"), this))
{
    for (const std::filesystem::path& folder : m_env.discFolders)
        m_discs.add(folder);
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(icons::icon(icons::kSupport));

    auto* picture = new QLabel(this);
    picture->setPixmap(icons::icon(icons::kSupport).pixmap(128, 128));
    picture->setAlignment(Qt::AlignCenter);

    QPushButton* masters = commandButton("標準原本のインストール", 1002, this);
    QPushButton* samples = commandButton("サンプル見積書のコピー", 1003, this);
    QPushButton* font = commandButton("外字ファイルのインストール", 1000, this);
    QPushButton* convert = commandButton("ライト版見積書の変換", 1006, this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    dialogs::setControlId(ok, 1);
    ok->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {masters, samples, font, convert})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0);
    layout->addLayout(buttons, 0, 1);

    connect(masters, &QPushButton::clicked, this, [this] { OnInstallMasters(); });
    connect(samples, &QPushButton::clicked, this, [this] { OnCopySamples(); });
    connect(font, &QPushButton::clicked, this, [this] { OnInstallEudcFont(); });
    connect(convert, &QPushButton::clicked, this, [this] { OnConvertLiteFile(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // The restart test has no button: an action of the window, as a hidden command.
    m_restartTest->setObjectName(QStringLiteral("1001"));
    addAction(m_restartTest);
    connect(m_restartTest, &QAction::triggered, this, [this] { OnRestartTest(); });
}

// The window shows itself and handles events inside its constructor, so progressWindow() is still
// null during that first round. The caller owns the sink returned, and the sink owns the window.
std::unique_ptr<framework::ProgressSink> CQvxm5SptDlg::openProgress(const std::string& caption, int count)
{
    m_progress = new CProgressDlg(this, caption, 0, count);
    // m_progress goes in twice: by value as the window to drive, and by reference as the pointer
    // to clear at the end.
    return std::make_unique<RunProgress>(m_progress, m_progress);
}

void CQvxm5SptDlg::runInstall(const InstallKind& kind, const std::filesystem::path& destination)
{
    // InstallProgressHost is a private base, so *this can be passed as one only from inside the
    // class.
    InstallRun run(kind, destination, m_discs, m_env.files, m_env.prompter, *this);
    run.Run();
}

// Reached from m_discs through the callback set in the constructor. An empty path means that no
// folder was chosen, whether the dialog was cancelled or closed with nothing selected.
std::filesystem::path CQvxm5SptDlg::chooseDiscFolder(const std::string& title)
{
    if (m_env.chooseFolder)
        return m_env.chooseFolder(this, title);
    QFileDialog dialog(this, QString::fromStdString(title),
                       QString::fromStdString(m_env.documentsFolder.string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own, in the program's translations
    dialog.setFileMode(QFileDialog::Directory);
    // Has effect only in the Directory mode set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void CQvxm5SptDlg::OnInstallMasters()
{
    runInstall(kMasterKind, m_env.masterFolder);
}

void CQvxm5SptDlg::OnCopySamples()
{
    runInstall(kSampleKind, m_env.estimateFolder);
}

void CQvxm5SptDlg::OnInstallEudcFont()
{
    // The font is on the disc: looked for first, asked for only when no disc or folder has it.
    const DiscPrompt prompt{kEudcInstallCaption, kMasterKind.insertText, kChooseDiscTitle, kEudcFontShown};
    const std::optional<std::filesystem::path> source =
        FindOnDisc(m_discs, m_env.prompter, prompt, false, EudcSourceOn);
    // Without a source the command ends here, and the restart flag stays as it was.
    if (!source)
        return;
    EudcInstall install(*source, m_env.fontFolder, m_env.fontConfigFile, m_env.fontTools, m_env.prompter);
    install.InstallEudcFont(m_bNeedRestart);
}

void CQvxm5SptDlg::OnRestartTest()
{
    // Lets the restart message be seen on OK without installing a font.
    m_bNeedRestart = true;
}

void CQvxm5SptDlg::OnConvertLiteFile()
{
    // Asks for the source, then the target. For each, a function in m_env takes the place of the
    // dialog, and an empty answer ends the command before anything is converted.
    std::string source;
    if (m_env.chooseLiteFile) {
        source = m_env.chooseLiteFile(this);
    } else {
        QFileDialog dialog(this, QString::fromUtf8(kLiteOpenTitle),
                           QString::fromStdString(m_env.documentsFolder.string()),
                           QString::fromUtf8(kLiteOpenFilter));
        dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own, in the program's translations
        dialog.setFileMode(QFileDialog::ExistingFile);
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            source = dialog.selectedFiles().front().toStdString();
    }
    if (source.empty())
        return;
    // Drops the folder and the last extension only: /work/house.v2.abc suggests house.v2.
    const std::string suggested = std::filesystem::path(source).stem().string();
    std::string target;
    if (m_env.chooseTarget) {
        target = m_env.chooseTarget(this, suggested);
    } else {
        // Beside the file converted.
        QFileDialog dialog(this, QString::fromUtf8(kLiteSaveTitle),
                           QFileInfo(QString::fromStdString(source)).path(),
                           QString::fromUtf8(kLiteSaveFilter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // In save mode Qt itself asks before an existing file is replaced. A name from
        // chooseTarget does not pass through that question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added to a name typed without an extension: house becomes house.QV1, while house.abc
        // stays as it is.
        dialog.setDefaultSuffix(QStringLiteral("QV1"));
        dialog.selectFile(QString::fromStdString(suggested));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            target = dialog.selectedFiles().front().toStdString();
    }
    if (target.empty())
        return;
    ConvertLiteFile(source, target, m_env.files, m_env.prompter, kAppTitle);
}

// The message comes before QDialog::accept, so it appears while the window is still open. The
// window closes once it is answered.
void CQvxm5SptDlg::accept()
{
    // The font is read again by each program as it starts; no reboot is needed.
    if (m_bNeedRestart)
        m_env.prompter.MessageBox(kRestartText, kRestartCaption, framework::MB_ICONINFORMATION);
    QDialog::accept();
}

void CQvxm5SptDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns only after the menu has closed, and the chosen action runs before that, so the
    // menu can live on the stack.
    QMenu menu(this);
    menu.addAction(QStringLiteral("バージョン情報 Qvxm5Spt(&A)..."), this, [this] { ShowAbout(); });
    menu.exec(event->globalPos());
}

void CQvxm5SptDlg::ShowAbout()
{
    // The labels, button and layout are children of this local dialog and go with it when the
    // function returns, after exec has ended.
    QDialog about(this);
    about.setWindowTitle(QStringLiteral("バージョン情報"));
    auto* icon = new QLabel(&about);
    icon->setPixmap(icons::icon(icons::kSupport).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Quovex サポート　 Version 5.101"), &about);
    auto* ok = new QPushButton(QStringLiteral("OK"), &about);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    auto* layout = new QGridLayout(&about);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(text, 0, 1);
    // Spans both columns, so the button lines up with the right edge of the text and not of the
    // icon.
    layout->addWidget(ok, 1, 0, 1, 2, Qt::AlignRight);
    about.exec();
}

} // namespace support
