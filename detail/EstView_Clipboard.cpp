// CEstView: the line clipboard: copy and cut put the reference block (and, for a copy, the lines as
// tab-separated text) on the clipboard; paste reads a block of either format or spreadsheet text.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "data/EstLineEngine.h"
#include "detail/DetailCommandRules.h"
#include "detail/DetailDocument.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/LineClipboard.h"
#include "detail/LineOperations.h"
#include "framework/CommandMap.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/EditBuffers.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"
#include "settings/SysSetData.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>

using namespace detail;

namespace {

QMimeData* MimeOf(const LineClipData& data)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(data.mimeType.c_str()),
                  QByteArray(reinterpret_cast<const char*>(data.block.data()),
                             static_cast<qsizetype>(data.block.size())));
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
    return bytes.size() == static_cast<qsizetype>(data.block.size()) &&
           std::equal(data.block.begin(), data.block.end(),
                      reinterpret_cast<const std::uint8_t*>(bytes.constData()));
}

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
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'));
}

void CEstView::buildClipboardCommands()
{
    framework::CommandMap& map = commandMap();
    for (const int id : {cmd::LineCopy, cmd::LineCut, cmd::LinePaste})
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            DetailViewState s = viewState();
            s.pasteAllowed = clipboardHasLines() || clipboardHasTableText();
            const auto rule = DetailCommandRule(id, s);
            ui.enable(rule && rule->enabled && estDoc() != nullptr);
        });
    map.on(cmd::LineCopy, [this] { CopyLines(); });
    map.on(cmd::LineCut, [this] { CutLines(); });
    map.on(cmd::LinePaste, [this] { PasteLines(CEstLineEngine::PasteInsert); });
}

bool CEstView::masterForm() const
{
    CEstDoc* doc = estDoc();
    return m_masterLedger && doc && GetEstFileType(doc->GetPath()) == 1;
}

void CEstView::CopyLines()
{
    CEstDoc* doc = estDoc();
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    const SysSetData* s = settings();
    if (!doc || !buffer || !s)
        return;
    ShowEditor(false, true);
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    LineClipboard clip(*doc, s->Est);
    if (const auto data = clip.Copy(*buffer, first, last, masterForm(), true))
        QApplication::clipboard()->setMimeData(MimeOf(*data));
    ClearSelection();
    EndLineOperation();
}

bool CEstView::CutLines()
{
    CEstDoc* doc = estDoc();
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    const SysSetData* s = settings();
    if (!doc || !buffer || !s || m_busy)
        return false;
    ShowEditor(false, true);
    long first = 0;
    long last = 0;
    selectedRange(&first, &last);
    LineClipboard clip(*doc, s->Est);
    const LineClipboard::CutOutcome outcome =
        clip.Cut(*buffer, first, last, masterForm(), [](const LineClipData& data) {
            QApplication::clipboard()->setMimeData(MimeOf(data));
            return ClipboardHolds(data);
        });
    if (outcome == LineClipboard::CutOutcome::ClipboardRefused)
        m_services.prompter.MessageBox("クリップボードに書き込めなかったため、切り取りを中止しました。", {},
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
    afterLineChange(outcome == LineClipboard::CutOutcome::Cut);
    EndLineOperation();
    return outcome == LineClipboard::CutOutcome::Cut || outcome == LineClipboard::CutOutcome::NothingToCut;
}

bool CEstView::PasteLines(int flags)
{
    CEstDoc* doc = estDoc();
    const SysSetData* s = settings();
    if (!doc || !s || m_busy)
        return false;
    ShowEditor(false, true);
    if (m_selMode == 0)
        m_selFirst = m_selLast = m_cursor.line;
    else if (m_selMode == 1) {
        m_selMode = 2;
        m_selLast = m_cursor.line;
    }
    const long first = std::min(m_selFirst, m_selLast);
    try {
        StoreViewState();
    } catch (const platform::db::DbException&) {
    }
    LineClipboard clip(*doc, s->Est);
    const QByteArray block = ClipboardBlock();
    LineClipboard::Result result;
    if (!block.isEmpty()) {
        result = clip.PasteBlock({reinterpret_cast<const std::uint8_t*>(block.constData()),
                                  static_cast<std::size_t>(block.size())},
                                 first, flags, kUndoLinePaste);
    } else if (clipboardHasTableText()) {
        result =
            clip.PasteText(QApplication::clipboard()->text().toStdString(), first, flags, kUndoLinePaste);
    } else {
        return true;
    }
    afterLineChange(result.committed);
    EndLineOperation();
    return result.ok();
}
