// The estimate file dialog.
#include "files/EstFileDlg.h"

#include "files/model/FileHeader.h"
#include "files/model/FileNameRules.h"
#include "files/model/OpenFileRegistry.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "settings/FileKinds.h"
#include "widgets/FileDialogColumns.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <filesystem>

CEstFileDlg::CEstFileDlg(framework::Prompter& prompter, files::OpenFileRegistry& openFiles, int mode,
                         framework::FileKind kind, QWidget* parent)
    : QFileDialog(parent), m_nMode(mode), m_nKind(kind), m_prompter(prompter), m_openFiles(openFiles)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Replacing a file is asked through the program's own box, after the name got its extension.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(mode == kModeSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QString::fromUtf8(mode == kModeSave ? "保存" : "開く"));
    setLabelText(QFileDialog::Reject, QString::fromUtf8("キャンセル"));
    FitFileDialogColumns(*this);
}

CEstFileDlg& CEstFileDlg::SetMode(int mode)
{
    m_nMode = mode;
    return *this;
}

void CEstFileDlg::ShowReadOnlyBox()
{
    if (m_readOnly)
        return;
    m_readOnly = new QCheckBox(QString::fromUtf8("読み取り専用で開く(&R)"), this);
    m_readOnly->setObjectName(QStringLiteral("readOnlyBox"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_readOnly, grid->rowCount(), 0, 1, grid->columnCount());
}

bool CEstFileDlg::readOnlyChecked() const
{
    return m_readOnly && m_readOnly->isChecked();
}

void CEstFileDlg::accept()
{
    // The name in the name field is the user's choice. (A selection in the file list can lag behind
    // it: the list is filled in the background and then selects the name first proposed.)
    QString chosen;
    if (const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const QString typed = edit->text().trimmed();
        if (!typed.isEmpty())
            chosen = directory().absoluteFilePath(typed);
    }
    if (chosen.isEmpty()) {
        const QStringList selected = selectedFiles();
        if (selected.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        chosen = selected.first();
    }
    const std::string path = chosen.toStdString();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        QFileDialog::accept(); // a folder is entered, not chosen
        return;
    }
    if (OnFileNameOK(path))
        QDialog::accept();
}

bool CEstFileDlg::CheckFileFound(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return true;
    m_prompter.MessageBox(
        platform::Format("%s\nファイルが見つかりません。\nファイル名を確認して再実行してください。\n"
                         "新規作成する場合はメニューの[ファイル]→[新規作成]から作成してください。",
                         std::filesystem::path(path).stem().c_str()),
        "ファイルを開く", framework::MB_OK | framework::MB_ICONEXCLAMATION);
    return false;
}

bool CEstFileDlg::OnFileNameOK(const std::string& path)
{
    const files::ChosenName chosen = files::ClassifyChosenName(path, m_nKind);
    m_nFileKind = static_cast<int>(chosen.kind);
    m_strPath = chosen.path;
    if (m_nMode == kModeSave) {
        std::error_code ec;
        if (std::filesystem::exists(m_strPath, ec) &&
            m_prompter.MessageBox(
                platform::Format("%s は既に存在します。\n上書きしますか?", m_strPath.c_str()),
                windowTitle().toStdString(),
                framework::MB_YESNO | framework::MB_ICONEXCLAMATION) != framework::IDYES)
            return false;
        return true;
    }
    if (m_nMode == kModeOptimize)
        return CheckFileFound(m_strPath); // whether someone holds it is the command's question
    if (m_nMode != kModeOpen)
        return true;
    if (!CheckFileFound(m_strPath))
        return false;
    // In use: another instance has it open (the table of open estimates), or another program holds a
    // lock on it.
    if (m_openFiles.FindOpenFile(m_strPath) || files::LockedByAnotherProcess(m_strPath)) {
        if (m_bRefuseInUse) {
            m_prompter.MessageBox(kInUseText, {}, framework::MB_OK);
            return false;
        }
        m_prompter.MessageBox(kAlreadyOpenText, {}, framework::MB_OK);
        return true; // the opener brings the instance that holds it to the front
    }
    ReadFileHeader(m_strPath);
    return true;
}

void CEstFileDlg::ReadFileHeader(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    const settings::FileKindEntry& entry = settings::FileKindTable(m_nKind);
    std::optional<files::FileHeaderInfo> info;
    if (settings::SameExtension(ext, entry.extension)) {
        try {
            info = files::ReadEstimateHeader(path, m_workFolder);
        } catch (const platform::db::DbException& e) {
            // A file that is no database of ours opens (and is reported) where it is opened; so does one
            // with a journal a killed writer left beside it, which a reader cannot roll back (3027) when
            // no work folder is given for its committed copy: the open copies the journal along.
            if (e.number() != platform::db::DbError::NotADatabase &&
                e.number() != platform::db::DbError::CannotOpen &&
                e.number() != platform::db::DbError::FileInUse &&
                e.number() != platform::db::DbError::ReadOnly)
                m_prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        }
    } else if (settings::SameExtension(ext, entry.oldExtension1) ||
               settings::SameExtension(ext, entry.oldExtension2)) {
        info = files::ReadOldVersionHeader(path);
    }
    if (!info)
        return;
    m_strCode = info->code;
    m_strName = info->name;
    m_strDate = info->date;
}
