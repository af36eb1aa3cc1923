// CEstView: the line clipboard: copy and cut put the reference block (and, for a copy, the lines as
// tab-separated text) on the clipboard; paste reads a block of either format or spreadsheet text.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "data/EstLineEngine.h"
#include "detail/DetailCommands.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/LineClipboard.h"
#include "detail/model/LineOperations.h"
#include "detail/model/RepeatPaste.h"
#include "framework/CommandMap.h"
#include "framework/MessageEvent.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/EditBuffers.h"
#include "services/PaneHost.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"
#include "settings/SysSetData.h"
#include "settings/SystemSettings.h"
#include "tools/DropCntSetDlg.h"
#include "tools/LinePasteExDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <algorithm>

using namespace detail;

namespace {

// The main window's please-wait window for the length of a scope.
class WaitMessage
{
public:
    WaitMessage(services::PaneHost& panes, const char* text) : m_panes(panes)
    {
        m_panes.ShowWaitMessage(true, text);
    }
    // Runs on every way out of the scope, an exception included, so the window can't stay up after
    // the work has ended.
    ~WaitMessage() { m_panes.ShowWaitMessage(false, {}); }
    WaitMessage(const WaitMessage&) = delete;
    WaitMessage& operator=(const WaitMessage&) = delete;

private:
    services::PaneHost& m_panes;
};

// The caller gets a bare pointer and must hand it on: QClipboard::setMimeData takes ownership. The
// block is copied into the QByteArray, so data may go away afterwards.
QMimeData* MimeOf(const LineClipData& data)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(data.mimeType.c_str()),
                  QByteArray(reinterpret_cast<const char*>(data.block.data()),
                             static_cast<qsizetype>(data.block.size())));
    // Without this the clipboard would offer an empty text, and hasText would be true for a block
    // that has none.
    if (!data.text.empty())
        mime->setText(QString::fromUtf8(data.text.c_str()));
    return mime;
}

// Whether the clipboard now holds the block that was put on it.
bool ClipboardHolds(const LineClipData& data)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    const QByteArray bytes = mime->data(QString::fromLatin1(data.mimeType.c_str()));
    // The sizes are compared first because std::equal reads as many bytes from the clipboard's
    // array as the block has; a shorter array would be read past its end.
    return bytes.size() == static_cast<qsizetype>(data.block.size()) &&
           std::equal(data.block.begin(), data.block.end(),
                      reinterpret_cast<const std::uint8_t*>(bytes.constData()));
}

// Looks for the estimate format first and takes the master format only when that is absent. An
// empty array means that there is no block, which is how clipboardHasLines and pasteClipboard read
// it.
QByteArray ClipboardBlock()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return {};
    for (const char* type :
         {estdata::CopyReference::kEstimateMimeType, estdata::CopyReference::kMasterMimeType})
        if (mime->hasFormat(QString::fromLatin1(type)))
            return mime->data(QString::fromLatin1(type));
    return {};
}

} // namespace

bool CEstView::clipboardHasLines() const
{
    return !ClipboardBlock().isEmpty();
}

bool CEstView::clipboardHasTableText() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return false;
    const QString text = mime->text();
    // A tab or a line feed is what makes text count as a table: "a\tb" does, a single word does
    // not and so can't be pasted as lines. It still counts as text for the repeated paste.
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'));
}

void CEstView::buildClipboardCommands()
{
    framework::CommandMap& map = commandMap();
    // The state is worked out anew at each update call, so the commands follow what other programs
    // put on the clipboard. The id is captured by value because the loop variable is gone by the
    // time the handler runs.
    for (const int id : {cmd::LineCopy, cmd::LineCut, cmd::LinePaste, cmd::LinePasteEx, cmd::RepeatPaste})
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            DetailViewState s = viewState();
            const bool lines = clipboardHasLines();
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            s.clipboardHasLines = lines;
            s.clipboardHasText = mime && mime->hasText();
            // Either source is enough for a paste, matching the two branches of pasteClipboard.
            s.pasteAllowed = lines || clipboardHasTableText();
            const auto rule = DetailCommandRule(id, s);
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
        });
    // The cell's own clipboard and undo (コピー, 切り取り, 貼り付け, 削除, 元に戻す of the menus, the
    // toolbar and their keys) act on the cell editor, and only while it shows. They stop here: offered
    // on to the estimate window, コピー would copy the list's own work type.
    for (const int id : {cmd::EditCopy, cmd::EditCut, cmd::EditPaste, cmd::EditClear, cmd::EditUndo}) {
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            DetailViewState s = viewState();
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            s.clipboardHasLines = clipboardHasLines();
            s.clipboardHasText = mime && mime->hasText();
            s.clipboardTableText = clipboardHasTableText();
            s.editorCanUndo = m_editor && m_editor->CanUndo();
            const auto rule = DetailCommandRule(id, s);
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
        });
        map.on(id, [this, id] {
            // The handler stays registered while no editor shows and then does nothing, which
            // keeps the command from going further.
            if (m_editorShown && m_editor)
                m_editor->onCommand(id);
        });
    }
    map.on(cmd::LineCopy, [this] { CopyLines(); });
    map.on(cmd::LineCut, [this] { CutLines(); });
    // The plain paste has fixed flags; PasteLinesEx gets its flags from the dialog. Both end in
    // pasteClipboard.
    map.on(cmd::LinePaste, [this] { PasteLines(CEstLineEngine::PasteInsert); });
    map.on(cmd::LinePasteEx, [this] { PasteLinesEx(); });
    map.on(cmd::RepeatPaste, [this] { RequestRepeatPaste(); });
}

bool CEstView::masterForm() const
{
    CEstDoc* doc = estDoc();
    // The ledger flag alone is not enough: the document's path must also be that of a master file.
    // Copy and Cut are both given this answer.
    return m_masterLedger && doc && settings::GetEstFileType(doc->GetPath()) == framework::FileKind::Master;
}

void CEstView::CopyLines()
{
    CEstDoc* doc = estDoc();
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    const settings::SysSetData* s = settings();
    if (!doc || !buffer || !s)
        return;
    // Copying freezes the whole file into the copy buffer: the user is asked to wait meanwhile.
    const WaitMessage wait(m_services.panes, "ｺﾋﾟｰ処理中です\nしばらくお待ち下さい。");
    ShowEditor(false, true);
    if (m_masterLedger)
        SaveTreeState(); // the ledger's display state goes to the master before every copy
    long first = 0;
    long last = 0;
    // Read only after the editor has been put away and the tree state saved, so the range is the
    // one that holds when the copy starts.
    selectedRange(&first, &last);
    LineClipboard clip(*doc, s->Est);
    const std::vector<int> items = CopyItemsOf(m_services.settings.Globals().CopyColumns);
    // When Copy gives no data the clipboard keeps its former content. The selection is cleared and
    // the operation ended in either case.
    if (const auto data = clip.Copy(*buffer, first, last, masterForm(), items))
        QApplication::clipboard()->setMimeData(MimeOf(*data));
    ClearSelection();
    EndLineOperation();
}

bool CEstView::CutLines()
{
    CEstDoc* doc = estDoc();
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    const settings::SysSetData* s = settings();
    if (!doc || !buffer || !s || m_busy)
        return false;
    ShowEditor(false, true);
    if (m_masterLedger)
        SaveTreeState(); // the ledger's display state goes to the master before every copy
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    LineClipboard clip(*doc, s->Est);
    LineClipboard::CutOutcome outcome;
    {
        const LineProgress progress(*this, "行切取り中です。", last - first + 1);
        // Cut gets a callback instead of returning the data, so that it learns whether the
        // clipboard took the block. The block is read back and compared because setMimeData
        // returns nothing that would tell of a failure.
        outcome = clip.Cut(*buffer, first, last, masterForm(), [](const LineClipData& data) {
            QApplication::clipboard()->setMimeData(MimeOf(data));
            return ClipboardHolds(data);
        });
    }
    if (outcome == LineClipboard::CutOutcome::ClipboardRefused)
        m_services.prompter.MessageBox("クリップボードに書き込めなかったため、切り取りを中止しました。", {},
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
    afterLineChange(outcome == LineClipboard::CutOutcome::Cut);
    EndLineOperation();
    // Having nothing to cut counts as success although no line changed; afterLineChange above is
    // told of a change only for a real cut.
    return outcome == LineClipboard::CutOutcome::Cut || outcome == LineClipboard::CutOutcome::NothingToCut;
}

// Must run before pasteClipboard, which takes the paste position from m_sel.low(). When the
// selection is taken over for the paste, the two scroll timers are stopped as well, if they exist.
void CEstView::takePasteSelection()
{
    if (m_sel.TakeForPaste(m_cursor.line)) {
        if (m_scrollUp)
            m_scrollUp->stop();
        if (m_scrollDown)
            m_scrollDown->stop();
    }
}

bool CEstView::PasteLines(int flags)
{
    if (!estDoc() || !settings() || m_busy)
        return false;
    ShowEditor(false, true);
    takePasteSelection();
    return pasteClipboard(flags);
}

bool CEstView::PasteLinesEx()
{
    if (!estDoc() || !settings() || m_busy)
        return false;
    ShowEditor(false, true);
    takePasteSelection();
    // Kept in a local because the span passed to PasteExModeOf only points into it. With no block
    // on the clipboard the span is empty.
    const QByteArray block = ClipboardBlock();
    const tools::LinePasteExMode mode = tools::PasteExModeOf(
        {reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size())},
        false);
    tools::CLinePasteExDlg dialog(m_services.prompter, m_services.profile, mode,
                                  m_services.settings.Sys().Option.ShowToolTip == 1, this);
    // The editor is already put away and the selection taken by now, so a cancelled dialog still
    // has to end the line operation.
    if (dialog.exec() != QDialog::Accepted) {
        EndLineOperation();
        return false;
    }
    return pasteClipboard(dialog.optionWord());
}

bool CEstView::pasteClipboard(int flags)
{
    CEstDoc* doc = estDoc();
    const settings::SysSetData* s = settings();
    if (!doc || !s)
        return false;
    const long first = m_sel.low();
    // A database error while storing the view state does not stop the paste; other exceptions
    // still leave the method.
    try {
        StoreViewState();
    } catch (const platform::db::DbException&) {
    }
    LineClipboard clip(*doc, s->Est);
    const QByteArray block = ClipboardBlock();
    // Nothing that can be pasted is not treated as a failure: the operation is ended and the
    // result is true, with the document left alone.
    if (block.isEmpty() && !clipboardHasTableText()) {
        EndLineOperation();
        return true;
    }
    LineClipboard::Result result;
    {
        const LineProgress progress(*this, "行貼り付け中です。", 1);
        // The block wins when the clipboard offers both forms, as it can after a line copy; the
        // text is read only when there is no block.
        if (!block.isEmpty())
            result = clip.PasteBlock({reinterpret_cast<const std::uint8_t*>(block.constData()),
                                      static_cast<std::size_t>(block.size())},
                                     first, flags, kUndoLinePaste);
        else
            result =
                clip.PasteText(QApplication::clipboard()->text().toStdString(), first, flags, kUndoLinePaste);
    }
    // Whether something was committed and whether the paste went well are separate answers: the
    // first drives the refresh, the second is what the caller gets.
    afterLineChange(result.committed);
    EndLineOperation();
    return result.ok();
}

void CEstView::RequestRepeatPaste()
{
    // The text is taken now, so what is pasted later is what the clipboard held when the command
    // was given.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    PostRepeatPaste(mime->text().toStdString());
}

void CEstView::PostRepeatPaste(const std::string& text)
{
    // The payload carries its own copy of the string, because the message is handled after this
    // call has returned and the caller's text may be gone. It comes back through onMessage to
    // OnPasteRepeated.
    framework::postMessage(this, kPasteRepeatedMessage, 0, 0, framework::Payload(std::string(text)));
}

std::intptr_t CEstView::onMessage(framework::Message& message)
{
    if (message.id == kPasteRepeatedMessage) {
        if (const std::string* text = message.payload.get<std::string>())
            OnPasteRepeated(*text);
        // The message counts as handled even when it carries no string or OnPasteRepeated refuses;
        // other messages go to the base class.
        return 1;
    }
    return framework::View::onMessage(message);
}

bool CEstView::OnPasteRepeated(const std::string& given)
{
    CEstDoc* doc = estDoc();
    // The target column is the one under the cursor when the message arrives, not when it was
    // posted. A negative id means that there is no column to fill, and the click and flag columns
    // are refused too.
    const int id = m_columns.idAt(m_cursor.col);
    if (!doc || !settings() || m_busy || m_moving || IsReadOnly() || id < 0 || id == kColClick ||
        id == kColFlag)
        return false;
    ShowEditor(false, true);
    // A cell holds one line: the text up to its first line end.
    const std::string text = given.substr(0, given.find_first_of("\r\n"));
    const settings::ProgramWideSettings& g = m_services.settings.Globals();
    tools::DropCntValues values;
    values.text = text;
    values.count = g.RDropParaSet_DropCnt;
    // Folded to 0 or 1: a stored mode of 2 becomes 1, which the request below turns into downward.
    values.direction = g.RDropParaSet_DropMode == 0 ? 0 : 1;
    values.newLines = g.RDropParaSet_NewLine;
    values.readOnlyText = g.RDropParaSet_DropStrReadonly;
    // At or past the end of the list there is no line to fill without making one; this run makes
    // them, the standard value stays as it is.
    if (m_cursor.line >= m_lineCount)
        values.newLines = 1;
    tools::CDropCntSetDlg dialog(m_services.prompter, m_services.settings, values,
                                 m_services.settings.Sys().Option.ShowToolTip == 1, this);
    if (dialog.exec() != QDialog::Accepted) {
        EndLineOperation();
        return false;
    }
    // A reference into the dialog, which lives until the method returns. These values, not the
    // stored settings, shape the request.
    const tools::DropCntValues& chosen = dialog.values();
    RepeatPasteRequest request;
    // The text as the cell's editor takes it (its length and input rules).
    m_editor->SetText(chosen.text);
    // Read back from the editor rather than taken from the dialog, so each filled cell gets the
    // text in the form the editor accepted.
    request.text = m_editor->GetText(0, -1);
    request.columnId = id;
    request.sub = m_cursor.sub;
    request.line = m_cursor.line;
    request.count = chosen.count;
    request.downward = chosen.direction != 0;
    request.newLines = chosen.newLines != 0;
    // The number of target lines is worked out before the run to give the progress window its
    // range. The result tells whether this call opened the window; if not, it is left for its
    // owner to close.
    const bool created = m_services.progress.ShowProgressWindow(
        "貼り付け中です", static_cast<int>(RepeatPaste::TargetLines(request, m_lineCount).size()), true);
    RepeatPaste paste(*doc, *this, m_levelRecord, m_level);
    const RepeatPaste::Result result = paste.Run(request, &m_services.progress);
    if (created)
        m_services.progress.CloseProgressWindow();
    // The editor still holds the text put into it above, so it is loaded again before the view is
    // refreshed.
    LoadEditText(true);
    afterLineChange(result.committed);
    EndLineOperation();
    // Stricter than pasteClipboard: a run that went well but committed nothing gives false here.
    return result.ok() && result.committed;
}
