// CHyosiView: typing the values of an estimate's cover where they stand on the page: one editor laid
// over the current input item, the tab order between the items, and the writing of every value as
// soon as editing leaves its item.
#include "cover/CoverEditorRules.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiView.h"
#include "print/model/FontTable.h"
#include "widgets/edit/IMECont.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <QMenu>
#include <cmath>
#include <cstdlib>

namespace cover {

// Keeps one shared editor over the input item being typed in and writes its text back into the
// document's layout. m_editedItemNo names the item the editor belongs to, -1 for none, and the
// item is looked up again by that number whenever it is needed. BeginInPlaceEdit commits the item
// being left before it loads the next, and both the movement keys and the resume path end there.
// Hit testing works in page coordinates and takes the first input item in layout order that
// contains the point, so it decides between overlapping items.
HCtrlData* CHyosiView::inputItemAt(const QPoint& p)
{
    if (!m_doc)
        return nullptr;
    const LayoutPoint page = toPage(p);
    std::vector<HCtrlData>& items = m_doc->layout().items;
    const PlacementIndex index(items);
    const PlacementLookup find = index.lookup();
    const LayoutRect frame = pageFrame();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].m_Type == kItemInput && ResolveRect(index.placements()[i], frame, find).contains(page))
            return &items[i];
    return nullptr;
}

// True also covers the cases with nothing to write: no editor, no edited item, or text equal to
// the stored one. False can come only from the save itself.
bool CHyosiView::CommitInPlaceEdit()
{
    if (!m_editor || m_editedItemNo < 0 || !m_doc)
        return true;
    HCtrlData* item = findItem(m_editedItemNo);
    if (!item)
        return true;
    const std::string text = m_editor->GetText();
    if (text == item->m_Str)
        return true;
    item->m_Str = text;
    scheduleRepaint();
    // A master tried out keeps the text as its default (written with the layout).
    return m_doc->SaveInputItem(*item);
}

void CHyosiView::EndInPlaceEdit()
{
    // Must run while m_editedItemNo is still set, because the commit finds its item by that
    // number.
    CommitInPlaceEdit();
    if (m_editor)
        m_editor->hide();
    // The guard keeps the remembered item when editing is ended twice in a row.
    if (m_editedItemNo >= 0)
        m_resumeItemNo = m_editedItemNo;
    m_editedItemNo = -1;
}

void CHyosiView::RefreshLinkedItems()
{
    if (!m_opened || !m_doc || m_doc->mode() != CHyosiDoc::EstimateCover)
        return;
    // Typed text goes into the layout first, so the refresh does not work on an older value.
    CommitInPlaceEdit();
    if (!m_doc->RefreshLinkedItems())
        return;
    // The editor holds its own copy of the text. If the refresh changed the edited item, a stale
    // copy would differ at the next commit and overwrite the new value.
    if (const HCtrlData* edited = findItem(m_editedItemNo);
        edited && m_editor && m_editor->GetText() != edited->m_Str)
        m_editor->SetText(edited->m_Str);
    scheduleRepaint();
}

void CHyosiView::ResumeInPlaceEdit()
{
    if (!m_doc || m_mode != InputMode)
        return;
    // Falls back to the input item with order 1 when the remembered one is no longer found; with
    // neither, no editor opens.
    HCtrlData* item = findItem(m_resumeItemNo);
    if (!item)
        for (HCtrlData* input : m_doc->layout().InputItems())
            if (input->m_Order == 1) {
                item = input;
                break;
            }
    if (item)
        BeginInPlaceEdit(item);
}

// A null target, or one whose number is no longer found, just closes editing: the old text is
// committed, the editor stays hidden and the number becomes -1.
void CHyosiView::BeginInPlaceEdit(HCtrlData* target)
{
    if (!m_editor || !m_doc)
        return;
    const int number = target ? target->m_ItemNo : -1;
    m_editor->hide();
    CommitInPlaceEdit();
    HCtrlData* item = findItem(number);
    if (!item) {
        m_editedItemNo = -1;
        return;
    }
    // Just far enough to show the item.
    const LayoutRect r = itemRect(*item).normalized();
    // Device pixels become layout units: a viewport 800 pixels wide at scale 0.5 shows 1600 units.
    const int w = static_cast<int>(viewport()->width() / scaleX());
    const int h = static_cast<int>(viewport()->height() / scaleY());
    const LayoutPoint s = scrollPosition();
    const LayoutPoint to = ScrollToShow(r, s, w, h);
    if (to != s)
        scrollTo(to);

    const bool readOnly = m_doc->mode() == CHyosiDoc::EstimateCover && m_doc->readOnlyFile();
    ApplyCoverEditorRules(*m_editor, *item, readOnly);
    if (m_doc->mode() != CHyosiDoc::EstimateCover)
        m_editor->SetReadOnly(false); // a master tried out has no read-only fields
    // Set only after the commit above, which still needed the old number, and before placeEditor,
    // which reads the new one.
    m_editedItemNo = number;
    placeEditor();

    // The item's font at the view's scale.
    const print::Font face = print::FontTable::FromLogFont(item->m_font, false);
    QFont font(QString::fromStdString(face.family));
    // A LOGFONT height may be negative, hence the absolute value: -20 at scale 1.5 gives 30
    // pixels. The lower bound of 1 is there because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::abs(item->m_font.height) * scaleY())));
    font.setWeight(item->m_font.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(item->m_font.italic != 0);
    m_editor->setFont(font);

    m_editor->SetText(item->m_Str);
    m_editor->show();
    m_editor->raise();
    // Cleared after the text is loaded, so undo cannot bring back the text of the item edited
    // before.
    m_editor->ClearUndo();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->SetEditMode(-1);
    CIMECont ime;
    ime.SetImeModeForField(m_editor, static_cast<unsigned>(item->m_Flag));
}

void CHyosiView::placeEditor()
{
    if (!m_editor || m_editedItemNo < 0)
        return;
    const HCtrlData* item = findItem(m_editedItemNo);
    if (!item)
        return;
    // The editor's frame lies around the item, half on each side.
    constexpr int kFrameWidth = 4;
    constexpr int kFrameHeight = 6;
    // An item at device position 100, 50 with size 200 by 20 gets an editor at 98, 47 with size
    // 204 by 26.
    const QRect d = toDevice(itemRect(*item));
    m_editor->setGeometry(d.x() - kFrameWidth / 2, d.y() - kFrameHeight / 2, d.width() + kFrameWidth,
                          d.height() + kFrameHeight);
}

// Answers false when the key was used for moving between items, true when it was not.
bool CHyosiView::OnEditorKey(unsigned virtualKey, unsigned modifiers)
{
    if (!m_doc)
        return true;
    const HCtrlData* current = findItem(m_editedItemNo);
    if (!current)
        return true;
    const bool shift = (modifiers & vk::kModShift) != 0;
    // Shift cancels Ctrl, so Ctrl+Right moves on while Ctrl+Shift+Right does not. Tab and Return
    // do not look at Ctrl.
    const bool ctrl = !shift && (modifiers & vk::kModCtrl) != 0;
    bool next = false;
    bool previous = false;
    switch (virtualKey) {
    case vk::kTab:
        next = !shift;
        previous = shift;
        break;
    case vk::kReturn:
        next = true;
        break;
    case vk::kRight:
    case vk::kDown:
        next = ctrl;
        break;
    case vk::kLeft:
    case vk::kUp:
        previous = ctrl;
        break;
    default:
        break;
    }
    if (!next && !previous)
        return true;
    const std::vector<HCtrlData>& items = m_doc->layout().items;
    const HCtrlData* target =
        next ? NextInputItem(items, current->m_Order) : PrevInputItem(items, current->m_Order);
    if (!target)
        return true;
    // When the search comes back to the current item, the key still counts as used but the editor
    // is not reloaded.
    if (target->m_ItemNo != current->m_ItemNo)
        BeginInPlaceEdit(findItem(target->m_ItemNo));
    return false;
}

bool CHyosiView::canInsert() const
{
    // isHidden is true only for a widget hidden itself, so an editor whose window is not shown at
    // the moment still qualifies.
    return m_doc && m_mode == InputMode && m_editedItemNo >= 0 && m_editor && !m_editor->isHidden() &&
           !m_editor->IsReadOnly();
}

bool CHyosiView::insertText(const std::string& text)
{
    return canInsert() && m_editor->ReplaceSelection(services::InsertedText(text));
}

void CHyosiView::focusEditor()
{
    if (!canInsert())
        return;
    // The window is activated first because a widget receives the keyboard only in the active
    // window.
    m_editor->activateWindow();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Read-only (3) takes precedence over input kind 1 (2); otherwise the caller's mode passes
// through, and -1 means no item is being edited.
int CHyosiView::EditorMode(int mode) const
{
    const HCtrlData* item =
        m_editedItemNo >= 0 ? const_cast<CHyosiView*>(this)->findItem(m_editedItemNo) : nullptr;
    if (!item)
        return -1;
    if (m_editor && m_editor->IsReadOnly())
        return 3;
    if (item->InputKind() == 1)
        return 2;
    return mode;
}

void CHyosiView::AddEditorMenuEntries(QMenu* menu)
{
    if (!menu)
        return;
    menu->addSeparator();
    QAction* settings = menu->addAction(QStringLiteral("入力項目設定(&I)"));
    settings->setEnabled(false);
}

} // namespace cover
