// The designer's item property dialogs.
#include "cover/DesPropDlg.h"

#include "cover/CoverDesignHost.h"
#include "cover/model/CoverGeometry.h"
#include "cover/model/CoverItemProperties.h"
#include "cover/model/CoverLayoutRepository.h"
#include "platform/db/DbException.h"
#include "print/FontExSetDlg.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace cover {

namespace {

// Builds the dialogs with which the cover designer edits the properties of one item, and two small
// ones for the choices of continuous setting and for the result of applying an item to the
// masters. A property dialog keeps the item's number, not the item: it asks the host for the item
// whenever it loads or writes. The base class runs this cycle and calls LoadFields and WriteFields
// for what each dialog adds. The font layer between keeps a LogFont and a colour of its own, which
// reach the item only when the fields are written.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QString u8(const std::string& text)
{
    return QString::fromStdString(text);
}

// QSpinBox limits a value set by code to this range too, so a stored number outside it is shown as
// the nearest bound.
QSpinBox* spin(QWidget* parent, int min, int max)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    return box;
}

QComboBox* combo(QWidget* parent, std::initializer_list<const char*> captions)
{
    auto* box = new QComboBox(parent);
    for (const char* caption : captions)
        box->addItem(u8(caption));
    return box;
}

// A combo's index for a stored value, -1 (nothing selected) when the value has no entry.
void selectIndex(QComboBox* box, long value)
{
    // The -1 protects values the combo does not know: the write methods skip a combo with a
    // negative index, so a stored 7 in a combo of three entries stays 7 in the item.
    box->setCurrentIndex(value >= 0 && value < box->count() ? static_cast<int>(value) : -1);
}

QLineEdit* hexField(QWidget* parent)
{
    // The pattern limits typing to an optional 0x and up to eight hex digits, and lets the field
    // be empty. What the text means is decided only on writing, by ParseHexColour.
    auto* field = new QLineEdit(parent);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^ *(0[xX])?[0-9a-fA-F]{0,8} *$")), field));
    return field;
}

QColor toQColor(long colour)
{
    // Red is the lowest byte, as in a Windows COLORREF: 0x00C08040 gives red 0x40, green 0x80 and
    // blue 0xC0. Higher bits are ignored.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

long toColorRef(const QColor& colour)
{
    // The inverse of toQColor; the alpha of the QColor is dropped.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// The LOGFONT as the font dialog shows it: the face, the points of the twips height and the styles.
QFont toQFont(const platform::LogFont& lf)
{
    QFont font(u8(lf.faceName));
    // Twenty twips make a point and the sign does not matter here: a height of -240 gives 12
    // points. Zero leaves Qt's default size.
    if (lf.height != 0)
        font.setPointSizeF(std::abs(lf.height) / 20.0);
    // A LOGFONT weight of 0 means no preference and is shown as normal, 400. The clamp keeps other
    // values within the 1 to 1000 that QFont accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    return font;
}

} // namespace

// Asks in two steps, font and then colour. Cancelling the font gives no choice at all, while
// cancelling the colour still returns the new font, with the colour it had before.
FontChooser DefaultFontChooser()
{
    return [](const FontChoice& initial, QWidget* parent) -> std::optional<FontChoice> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial.font, parent, QStringLiteral("フォント"),
                                                QFontDialog::DontUseNativeDialog);
        if (!ok)
            return std::nullopt;
        const QColor colour = QColorDialog::getColor(initial.colour, parent, QStringLiteral("色の設定"),
                                                     QColorDialog::DontUseNativeDialog);
        return FontChoice{font, colour.isValid() ? colour : initial.colour};
    };
}

// ---- CDesPropDlgBase --------------------------------------------------------------------------------

CDesPropDlgBase::CDesPropDlgBase(int templateId, CoverDesignHost& host, QWidget* parent)
    : CDialogX(templateId, parent), m_host(host)
{
    // The dialog is modeless, so the item can be deleted or another one shown while it is open.
    // That is why the handlers that touch the item fetch it anew through currentItem().
    setModal(false);
    // The grid belongs to no widget until addButtons() places it, so each derived constructor adds
    // its rows and then has to call addButtons().
    m_fields = new QGridLayout;
    m_posMode = combo(this, {"絶対座標", "相対座標", "他のｱｲﾃﾑからの相対座標"});
    m_posBase = combo(this, {"左", "中央", "右", "枠からの相対座標"});
    m_baseItem = spin(this, -1, 32767);
    m_x1 = spin(this, -32768, 32767);
    m_y1 = spin(this, -32768, 32767);
    m_x2 = spin(this, -32768, 32767);
    m_y2 = spin(this, -32768, 32767);
    m_itemNoText = new QLabel(this);
    m_name = new QLineEdit(this);
    m_str = new QLineEdit(this);
    addRow("座標設定", m_posMode, IDC_POS_MODE);
    addRow("相対座標時の原点", m_posBase, IDC_POS_BASE);
    addRow("他のｱｲﾃﾑからの相対座標\nの元のｱｲﾃﾑNo.", m_baseItem, IDC_BASE_ITEM);
    addRow("X1", m_x1, IDC_X1);
    addRow("Y1", m_y1, IDC_Y1);
    addRow("X2", m_x2, IDC_X2);
    addRow("Y2", m_y2, IDC_Y2);
    addRow("ｱｲﾃﾑNo.", m_itemNoText, IDC_ITEM_NO);
    addRow("ｱｲﾃﾑ名称", m_name, IDC_NAME);
    addRow("文字列", m_str, IDC_STR);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_update = new QPushButton(QStringLiteral("更新"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_update, IDC_UPDATE);
    dialogs::setControlId(m_cancel, 2);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_posMode, &QComboBox::currentIndexChanged, this, [this] { OnPositionChanged(); });
    connect(m_posBase, &QComboBox::currentIndexChanged, this, [this] { OnPositionChanged(); });
    // The combos convert the position at once, but the item number waits for the end of editing;
    // otherwise typing 12 would first convert relative to item 1.
    connect(m_baseItem, &QSpinBox::editingFinished, this, [this] { OnBaseItemEdited(); });
}

void CDesPropDlgBase::addRow(const char* caption, QWidget* field, int id)
{
    // Each row goes below the last one, so the order of the addRow calls is the order on the
    // screen.
    const int row = m_fields->rowCount();
    m_fields->addWidget(new QLabel(u8(caption), this), row, 0);
    m_fields->addWidget(field, row, 1);
    dialogs::setControlId(field, id);
}

void CDesPropDlgBase::addButtons(QPushButton* extra)
{
    // The fields scroll where the screen is lower than the dialog; the buttons stay in sight.
    auto* content = new QWidget;
    // Setting the layout makes the fields children of content, although they were created as
    // children of the dialog; the scroll area then takes ownership of content.
    content->setLayout(m_fields);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("propertyFields"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    // The order of the two entries matters: FitToScreen() takes the button row as item 1 of this
    // layout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    QHBoxLayout* row = dialogs::buttonRow({m_ok, m_update, m_cancel});
    // The extra button goes to the left of OK; a dialog without one passes null.
    if (extra)
        row->insertWidget(0, extra);
    layout->addLayout(row);
}

void CDesPropDlgBase::FitToScreen()
{
    // Without addButtons() there is nothing to measure and the size stays as it is.
    if (!m_scroll || !m_scroll->widget())
        return;
    // The parent's screen is preferred, since a dialog not yet shown may still report another
    // screen than the one it will appear on.
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    if (!shown)
        return;
    const QRect available = shown->availableGeometry();
    // The title bar and the window's frame, which the window system adds around the dialog.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                      2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize fields = m_scroll->widget()->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = layout()->contentsMargins();
    const int buttons = layout()->itemAt(1) ? layout()->itemAt(1)->sizeHint().height() : 0;
    const int wanted = fields.height() + buttons + layout()->spacing() + margins.top() + margins.bottom();
    // The wanted height is cut to what the screen leaves beside the frame, but never below the
    // buttons plus four scroll bar widths. With 900 wanted, 768 available and a frame of 32 the
    // dialog becomes 736 high and the fields scroll.
    const int height = std::max(std::min(wanted, available.height() - frame), buttons + 4 * scrollBar);
    // Room for the vertical scroll bar is always added, because the horizontal one is switched off
    // and fields hidden behind the vertical one could not be reached.
    const int width = std::max(fields.width() + scrollBar + margins.left() + margins.right(),
                               layout()->itemAt(1) ? layout()->itemAt(1)->sizeHint().width() : 0);
    // A low minimum lets the user make the dialog smaller than its fields without the scroll area
    // vanishing altogether.
    m_scroll->setMinimumHeight(std::min(fields.height(), 3 * scrollBar));
    resize(width, height);
}

HCtrlData* CDesPropDlgBase::currentItem()
{
    // The host is asked on each call, so no pointer to an item outlives a handler. When the item
    // is gone the dialog hides itself and the caller gets null, on which it must stop.
    HCtrlData* item = m_itemNo >= 0 ? m_host.findItem(m_itemNo) : nullptr;
    if (!item)
        hide();
    return item;
}

void CDesPropDlgBase::ShowItem(int itemNo)
{
    // The number has to be set first, because currentItem() looks it up. If the dialog is already
    // open for another item, Load() replaces the fields without writing them to that item.
    m_itemNo = itemNo;
    HCtrlData* item = currentItem();
    if (!item)
        return;
    Load(*item);
    // Only a hidden dialog is fitted, so a size the user gave it stays while it is open and goes
    // from item to item.
    if (!isVisible())
        FitToScreen();
    show();
    raise();
}

void CDesPropDlgBase::Load(const HCtrlData& item)
{
    // While this is set the position handlers return at once; without it, filling the fields could
    // convert the position of the item being loaded.
    m_loading = true;
    {
        const QSignalBlocker b1(m_posMode), b2(m_posBase);
        selectIndex(m_posMode, item.m_PosMode);
        selectIndex(m_posBase, item.m_Pos_Base);
    }
    m_baseItem->setValue(item.m_Pos_BaseCtrlNo);
    m_x1->setValue(item.m_Pos_x);
    m_y1->setValue(item.m_Pos_y);
    // The second point is stored in m_Pos_x1 and m_Pos_y1 but labelled X2 and Y2, while the fields
    // X1 and Y1 show m_Pos_x and m_Pos_y.
    m_x2->setValue(item.m_Pos_x1);
    m_y2->setValue(item.m_Pos_y1);
    m_itemNoText->setText(QString::number(item.m_ItemNo));
    m_name->setText(u8(item.m_Name));
    m_str->setText(u8(item.m_Str));
    LoadFields(item);
    m_loading = false;
}

void CDesPropDlgBase::Write(HCtrlData& item)
{
    // A negative index means that the stored value has no entry, so the item keeps it.
    if (m_posMode->currentIndex() >= 0)
        item.m_PosMode = m_posMode->currentIndex();
    if (m_posBase->currentIndex() >= 0)
        item.m_Pos_Base = m_posBase->currentIndex();
    item.m_Pos_BaseCtrlNo = m_baseItem->value();
    item.m_Pos_x = m_x1->value();
    item.m_Pos_y = m_y1->value();
    item.m_Pos_x1 = m_x2->value();
    item.m_Pos_y1 = m_y2->value();
    item.m_Name = m_name->text().toStdString();
    item.m_Str = m_str->text().toStdString();
    // The derived part comes last and sees the item with the common fields already written.
    WriteFields(item);
}

bool CDesPropDlgBase::WriteAndRefresh()
{
    // Writes the fields and updates the item's entry in the host's list, but leaves repainting to
    // the callers, so that OnApplyToMasters() can do its own work before the one repaint. False
    // means that the item is gone and the dialog already hidden.
    HCtrlData* item = currentItem();
    if (!item)
        return false;
    Write(*item);
    m_host.RefreshItemListEntry(m_itemNo, false, false);
    return true;
}

void CDesPropDlgBase::OnOK()
{
    if (!WriteAndRefresh())
        return;
    m_host.repaintLayout();
    hide();
}

void CDesPropDlgBase::OnUpdate()
{
    if (WriteAndRefresh())
        m_host.repaintLayout();
}

void CDesPropDlgBase::OnCancel()
{
    // The item is not touched: typed values are dropped with the next Load(), while those already
    // written by the update button or a change of position mode stay.
    hide();
}

void CDesPropDlgBase::reject()
{
    // Esc and the close box cancel; while the buttons are off (continuous setting) they do nothing.
    if (m_cancel->isEnabled())
        OnCancel();
}

void CDesPropDlgBase::OnPositionChanged()
{
    if (m_loading)
        return;
    HCtrlData* item = currentItem();
    if (!item)
        return;
    // The old mode, base and base item are saved first, since Write() replaces them in the item
    // with the new choices.
    const int oldMode = item->m_PosMode;
    const int oldBase = item->m_Pos_Base;
    const int oldBaseItem = item->m_Pos_BaseCtrlNo;
    // All fields are written, not only the position, because the Load() at the end refills every
    // field from the item and would lose other edits not yet confirmed.
    Write(*item);
    const int newMode = item->m_PosMode;
    const int newBase = item->m_Pos_Base;
    const int newBaseItem = item->m_Pos_BaseCtrlNo;
    // The numbers shown are those of the old mode: resolve them so, then express them in the new one.
    item->m_PosMode = oldMode;
    item->m_Pos_Base = oldBase;
    item->m_Pos_BaseCtrlNo = oldBaseItem;
    // The item goes in with its old mode and the coordinates as shown, and the new mode, base and
    // base item go beside it. The layout's items and the page frame are passed too, as a relative
    // position depends on them.
    ChangePosition(*item, newMode, newBase, newBaseItem, m_host.designLayout().items, m_host.pageFrame());
    // Shows the converted numbers. The list entry and the layout are not refreshed here; that
    // happens with OK or update.
    Load(*item);
}

void CDesPropDlgBase::OnBaseItemEdited()
{
    if (m_loading)
        return;
    HCtrlData* item = currentItem();
    // The signal also comes when the field merely loses the focus, so an unchanged number is
    // ignored. Outside mode 2, relative to another item, the number does not affect the position
    // and is simply stored with the next write.
    if (!item || item->m_PosMode != 2 || m_baseItem->value() == item->m_Pos_BaseCtrlNo)
        return;
    OnPositionChanged();
}

// ---- CDesFontPropDlg --------------------------------------------------------------------------------

CDesFontPropDlg::CDesFontPropDlg(int templateId, CoverDesignHost& host, QWidget* parent)
    : CDesPropDlgBase(templateId, host, parent), m_chooser(DefaultFontChooser())
{
    m_face = new QLineEdit(this);
    m_height = new QLineEdit(this);
    // Points are typed with up to four digits and two decimals, such as 10.5. An empty field is
    // allowed; where the text gives no height, the previous one is kept.
    m_height->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,4}(\\.[0-9]{0,2})?$")), m_height));
    m_width = spin(this, -100000, 100000);
    m_underline = spin(this, 0, 255);
    m_weight = spin(this, 0, 1000);
    m_italic = spin(this, 0, 255);
    // Read-only, as the text colour changes only through the font choice.
    m_fontColour = new QLineEdit(this);
    m_fontColour->setReadOnly(true);
    m_fontSpace = spin(this, -32768, 32767);
    addRow("ﾌｫﾝﾄ：", m_face, IDC_FACE);
    addRow("ﾌｫﾝﾄ 高：", m_height, IDC_HEIGHT);
    addRow("ﾌｫﾝﾄ幅：", m_width, IDC_WIDTH);
    addRow("下線", m_underline, IDC_UNDERLINE);
    addRow("強調", m_weight, IDC_WEIGHT);
    addRow("ｲﾀﾘｯｸ", m_italic, IDC_ITALIC);
    addRow("ﾌｫﾝﾄｶﾗｰ：", m_fontColour, IDC_FONT_COLOR);
    addRow("文字間隔", m_fontSpace, IDC_FONT_SPACE);
    auto* choose = new QPushButton(QStringLiteral("ﾌｫﾝﾄ選択"), this);
    auto* detail = new QPushButton(QStringLiteral("詳細"), this);
    dialogs::setControlId(choose, IDC_CHOOSE_FONT);
    dialogs::setControlId(detail, IDC_FONT_DETAIL);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(detail);
    fields()->addLayout(buttons, fields()->rowCount(), 1);
    connect(choose, &QPushButton::clicked, this, [this] { OnChooseFont(); });
    connect(detail, &QPushButton::clicked, this, [this] { OnFontDetail(); });

    // These link controls are created here but placed by the derived constructors, each at its own
    // position. m_estLinePos is created there as well, because its entries differ, and loadLinks()
    // and writeLinks() need it to exist.
    m_linkItem = new QComboBox(this);
    // The link number travels as item data, so the order of the entries need not follow the
    // numbers.
    for (const LinkItem& link : kLinkItems)
        m_linkItem->addItem(u8(link.caption), link.number);
    m_linkMode = combo(this, {"無し", "新規作成時", "空白時", "常に"});
    m_estLineY = spin(this, 0, 100);
    m_applyToMasters = new QPushButton(QStringLiteral("全ﾀｲﾌﾟに設定"), this);
    dialogs::setControlId(m_applyToMasters, IDC_APPLY_TO_MASTERS);
    connect(m_applyToMasters, &QPushButton::clicked, this, [this] { OnApplyToMasters(); });
}

void CDesFontPropDlg::loadFont(const HCtrlData& item)
{
    // The whole LogFont is kept, not only the members with a field, so that writeFont() can give
    // the others back unchanged.
    m_font = item.m_font;
    m_colour = textColour(item);
    m_fontSpace->setValue(item.m_FontSpace);
    showFont();
}

void CDesFontPropDlg::showFont()
{
    m_face->setText(u8(m_font.faceName));
    m_height->setText(u8(FontPointsText(m_font.height)));
    m_width->setValue(m_font.width);
    m_underline->setValue(m_font.underline);
    m_weight->setValue(m_font.weight);
    m_italic->setValue(m_font.italic);
    m_fontColour->setText(u8(HexColourText(m_colour)));
}

void CDesFontPropDlg::writeFont(HCtrlData& item)
{
    // Starts from the kept font, so members without a field, such as the character set or the
    // strikeout, survive the write.
    platform::LogFont font = m_font;
    font.faceName = FaceNameCut(m_face->text().toStdString());
    // Text that gives no height leaves the height as it was instead of setting it to zero.
    if (const auto height = HeightFromPointsText(m_height->text().toStdString()))
        font.height = *height;
    font.width = m_width->value();
    font.underline = static_cast<std::uint8_t>(m_underline->value());
    font.weight = m_weight->value();
    font.italic = static_cast<std::uint8_t>(m_italic->value());
    m_font = font;
    item.m_font = font;
    item.m_FontSpace = m_fontSpace->value();
    setTextColour(item, m_colour);
}

void CDesFontPropDlg::loadLinks(const HCtrlData& item)
{
    m_linkItem->setCurrentIndex(LinkItemIndex(item.m_LinkItemNo));
    {
        // In the input dialog, a change to the "always" mode ticks the read-only box. Loading must
        // not set that off, or the tick just loaded from the item would be overwritten.
        const QSignalBlocker quiet(m_linkMode);
        selectIndex(m_linkMode, item.m_LinkMode);
    }
    m_estLineY->setValue(std::clamp(item.m_EstLineY, 0, 100));
    selectIndex(m_estLinePos, item.m_EstLinePos);
}

void CDesFontPropDlg::writeLinks(HCtrlData& item)
{
    if (m_linkItem->currentIndex() >= 0)
        item.m_LinkItemNo = m_linkItem->currentData().toInt();
    if (m_linkMode->currentIndex() >= 0)
        item.m_LinkMode = m_linkMode->currentIndex();
    item.m_EstLineY = m_estLineY->value();
    if (m_estLinePos->currentIndex() >= 0)
        item.m_EstLinePos = m_estLinePos->currentIndex();
}

void CDesFontPropDlg::OnChooseFont()
{
    if (!currentItem())
        return;
    // The fields as they stand are the starting point.
    platform::LogFont start = m_font;
    start.faceName = FaceNameCut(m_face->text().toStdString());
    if (const auto height = HeightFromPointsText(m_height->text().toStdString()))
        start.height = *height;
    start.weight = m_weight->value();
    start.italic = static_cast<std::uint8_t>(m_italic->value());
    start.underline = static_cast<std::uint8_t>(m_underline->value());
    const std::optional<FontChoice> choice = m_chooser({toQFont(start), toQColor(m_colour)}, this);
    if (!choice)
        return;
    ChosenFont chosen;
    chosen.family = choice->font.family().toStdString();
    // pointSizeF() is not positive for a font sized in pixels; the size then falls back to the
    // starting height, for example 240 twips as 12 points.
    chosen.points = choice->font.pointSizeF() > 0 ? choice->font.pointSizeF() : std::abs(start.height) / 20.0;
    chosen.weight = std::clamp(static_cast<int>(choice->font.weight()), 1, 1000);
    chosen.italic = choice->font.italic();
    chosen.underline = choice->font.underline();
    chosen.strikeOut = choice->font.strikeOut();
    // The result goes only into the dialog's own font and fields; the item gets it when the fields
    // are written.
    m_font = ApplyChosenFont(start, chosen);
    if (choice->colour.isValid())
        m_colour = toColorRef(choice->colour);
    fontChosen(m_font);
    showFont();
}

void CDesFontPropDlg::OnFontDetail()
{
    if (!currentItem())
        return;
    // The dialog works from m_font, so a face or height typed but not yet written is not passed to
    // it.
    print::CFontExSetDlg detail(m_font, this);
    if (detail.exec() != QDialog::Accepted)
        return;
    // The detail dialog edits the members the fields do not show; the fields keep theirs.
    const platform::LogFont& result = detail.font();
    // These seven members go into m_font only; writeFont() carries them to the item with the next
    // write.
    m_font.escapement = result.escapement;
    m_font.orientation = result.orientation;
    m_font.charSet = result.charSet;
    m_font.outPrecision = result.outPrecision;
    m_font.clipPrecision = result.clipPrecision;
    m_font.quality = result.quality;
    m_font.pitchAndFamily = result.pitchAndFamily;
}

void CDesFontPropDlg::OnApplyToMasters()
{
    // The host is given only the item's number, so the fields have to be in the item before it is
    // applied to the masters.
    if (!WriteAndRefresh())
        return;
    m_host.ApplyItemToMasters(m_itemNo);
    m_host.repaintLayout();
}

// ---- CDesInputDlg -----------------------------------------------------------------------------------

CDesInputDlg::CDesInputDlg(CoverDesignHost& host, QWidget* parent) : CDesFontPropDlg(IDD, host, parent)
{
    setWindowTitle(QStringLiteral("インプット"));
    m_inputType = combo(this, {"文字列", "数値", "マスク"});
    m_readOnly = new QCheckBox(QStringLiteral("読取り専用"), this);
    m_mask = new QLineEdit(this);
    m_strLength = spin(this, 0, 32767);
    m_order = spin(this, -1, 32767);
    m_imeMode = combo(this, {"ｺｰﾄﾞ入力", "文字列入力", "数値入力", "日本語入力OFF"});
    m_lineStyle = combo(this, {"直線", "点線"});
    m_lineWidth = spin(this, 0, 32767);
    m_lineDouble = new QCheckBox(QStringLiteral("二重線"), this);
    m_lineColour = new QLineEdit(this);
    m_lineColour->setReadOnly(true);
    // Three entries here, against two in the string dialog: the same stored number means a
    // different thing for each kind of item.
    m_estLinePos = combo(this, {"上段", "下段", "無し"});
    m_toolTip = new QLineEdit(this);
    m_toolTip->setMaxLength(255);
    addRow("入力タイプ", m_inputType, IDC_INPUT_TYPE);
    // The check box carries its own text, so the caption column stays empty.
    addRow("", m_readOnly, IDC_READ_ONLY);
    addRow("ﾏｽｸ文字列", m_mask, IDC_MASK);
    addRow("入力文字数", m_strLength, IDC_STR_LENGTH);
    addRow("ﾀﾌﾞｵｰﾀﾞｰ", m_order, IDC_ORDER);
    addRow("入力ﾓｰﾄﾞ", m_imeMode, IDC_IME_MODE);
    addRow("ﾗｲﾝｽﾀｲﾙ", m_lineStyle, IDC_LINE_STYLE);
    addRow("ﾗｲﾝ幅", m_lineWidth, IDC_LINE_WIDTH);
    addRow("", m_lineDouble, IDC_LINE_DOUBLE);
    addRow("ﾗｲﾝｶﾗｰ", m_lineColour, IDC_COLOR);
    addRow("ﾘﾝｸｱｲﾃﾑ", m_linkItem, IDC_LINK_ITEM);
    addRow("ﾘﾝｸ属性", m_linkMode, IDC_LINK_MODE);
    addRow("細目行(1～)", m_estLineY, IDC_EST_LINE_Y);
    addRow("行位置", m_estLinePos, IDC_EST_LINE_POS);
    addRow("ツールヒント", m_toolTip, IDC_TOOLTIP);
    addButtons(m_applyToMasters);
    // This works one way only: choosing "always" ticks read-only, but leaving that mode does not
    // clear the tick.
    connect(m_linkMode, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (mode == kLinkModeAlways)
            m_readOnly->setChecked(true);
    });
}

void CDesInputDlg::LoadFields(const HCtrlData& item)
{
    loadFont(item);
    // m_InputType holds both the kind and the read-only state; two queries take it apart here and
    // InputTypeOf() joins them again on writing.
    selectIndex(m_inputType, item.InputKind());
    m_readOnly->setChecked(item.IsReadOnlyInput());
    m_mask->setText(u8(item.m_Mask));
    m_strLength->setValue(item.m_StrLength);
    m_order->setValue(item.m_Order);
    selectIndex(m_imeMode, item.m_Flag);
    selectIndex(m_lineStyle, item.m_LineStyle);
    m_lineWidth->setValue(item.m_LineWidth);
    m_lineDouble->setChecked(item.m_LineDouble != 0);
    // For display only; WriteFields() does not write the line colour back.
    m_lineColour->setText(u8(HexColourText(item.m_Color)));
    m_toolTip->setText(u8(item.m_ToolTipText));
    loadLinks(item);
}

void CDesInputDlg::WriteFields(HCtrlData& item)
{
    writeFont(item);
    // Links go before the input type, because InputTypeOf() below uses the link mode just written.
    writeLinks(item);
    // If the stored kind has no entry in the combo, the item's own kind is used, so a change of
    // the read-only tick can still be stored.
    const int kind = m_inputType->currentIndex() >= 0 ? m_inputType->currentIndex() : item.InputKind();
    item.m_InputType = InputTypeOf(kind, m_readOnly->isChecked(), item.m_LinkMode);
    item.m_Mask = m_mask->text().toStdString();
    item.m_StrLength = m_strLength->value();
    item.m_Order = m_order->value();
    // m_Flag depends on the item kind: the input mode here, the text placement in the string
    // dialog and the user style in the line dialog.
    if (m_imeMode->currentIndex() >= 0)
        item.m_Flag = m_imeMode->currentIndex();
    if (m_lineStyle->currentIndex() >= 0)
        item.m_LineStyle = m_lineStyle->currentIndex();
    item.m_LineWidth = m_lineWidth->value();
    item.m_LineDouble = m_lineDouble->isChecked() ? 1 : 0;
    item.m_ToolTipText = m_toolTip->text().toStdString();
}

// ---- CDesStrPropDlg ---------------------------------------------------------------------------------

CDesStrPropDlg::CDesStrPropDlg(CoverDesignHost& host, QWidget* parent) : CDesFontPropDlg(IDD, host, parent)
{
    setWindowTitle(QStringLiteral("文字列"));
    m_horizontal = combo(this, {"左揃え", "中央揃え", "右揃え"});
    m_vertical = combo(this, {"上揃え", "中央揃え", "下揃え"});
    m_noClip = new QCheckBox(QStringLiteral("ｸﾘｯﾋﾟﾝｸﾞしない"), this);
    m_prefix = new QCheckBox(QStringLiteral("ﾌﾟﾚﾌｨｯｸｽ処理"), this);
    m_singleLine = new QCheckBox(QStringLiteral("一行"), this);
    m_wordBreak = new QCheckBox(QStringLiteral("ﾜｰﾄﾞﾌﾞﾚｰｸ"), this);
    m_format = new QLineEdit(this);
    // This m_colour is the text field for the item's m_Color and hides the member of the same name
    // in the font class, which holds the text colour.
    m_colour = hexField(this);
    m_lineWidth = spin(this, 0, 32767);
    m_lineStyle = combo(this, {"直線", "点線"});
    m_lineDouble = new QCheckBox(QStringLiteral("二重線"), this);
    m_estLinePos = combo(this, {"無し", "１行時上下中央"});
    addRow("水平位置", m_horizontal, IDC_HORIZONTAL);
    addRow("垂直位置", m_vertical, IDC_VERTICAL);
    addRow("", m_noClip, IDC_NO_CLIP);
    addRow("", m_prefix, IDC_PREFIX);
    addRow("", m_singleLine, IDC_SINGLE_LINE);
    addRow("", m_wordBreak, IDC_WORD_BREAK);
    addRow("ﾌｫｰﾏｯﾄ文字列", m_format, IDC_FORMAT);
    addRow("ｶﾗｰ", m_colour, IDC_COLOR);
    addRow("幅", m_lineWidth, IDC_LINE_WIDTH);
    addRow("ｽﾀｲﾙ", m_lineStyle, IDC_LINE_STYLE);
    addRow("", m_lineDouble, IDC_LINE_DOUBLE);
    addRow("ﾘﾝｸｱｲﾃﾑ", m_linkItem, IDC_LINK_ITEM);
    addRow("ﾘﾝｸ属性", m_linkMode, IDC_LINK_MODE);
    addRow("細目行(1～)", m_estLineY, IDC_EST_LINE_Y);
    addRow("行位置", m_estLinePos, IDC_EST_LINE_POS);
    // The note spans both columns below the last row.
    auto* note = new QLabel(u8("[ﾌｫｰﾑのﾌﾟﾛﾊﾟﾃｨ>位取りを点線にする]がﾁｪｯｸの時は位取り用の設定になる\n"
                               "この時はスタイル・二重線は未使用"),
                            this);
    fields()->addWidget(note, fields()->rowCount(), 0, 1, 2);
    addButtons(m_applyToMasters);
}

void CDesStrPropDlg::LoadFields(const HCtrlData& item)
{
    // The corrections go into a copy, because the item is const here and loadFont() takes its
    // colour from what it is given. The item itself changes only when the fields are written.
    HCtrlData corrected = item;
    corrected.m_StrCol = CorrectedStrCol(item.m_StrCol);
    // The fill colour has no field; it is carried in the dialog and written back by WriteFields().
    m_fillCol = CorrectedFillCol(item.m_FillCol);
    loadFont(corrected);
    // Kept apart from m_font as the font for continuous setting, so that typing in the font fields
    // does not alter it.
    m_templateFont = item.m_font;
    const TextPlacement placement = TextPlacementOf(item.m_Flag);
    m_horizontal->setCurrentIndex(placement.horizontal);
    m_vertical->setCurrentIndex(placement.vertical);
    m_noClip->setChecked(placement.noClip);
    m_prefix->setChecked(placement.prefix);
    m_singleLine->setChecked(placement.singleLine);
    m_wordBreak->setChecked(placement.wordBreak);
    m_format->setText(u8(item.m_Mask));
    m_colour->setText(u8(HexColourText(item.m_Color)));
    m_lineWidth->setValue(item.m_LineWidth);
    selectIndex(m_lineStyle, item.m_LineStyle);
    m_lineDouble->setChecked(item.m_LineDouble != 0);
    loadLinks(item);
}

void CDesStrPropDlg::WriteFields(HCtrlData& item)
{
    writeFont(item);
    writeLinks(item);
    item.m_FillCol = m_fillCol;
    TextPlacement placement;
    // With nothing selected the index is -1, which is raised to the first entry, left or top.
    placement.horizontal = std::max(m_horizontal->currentIndex(), 0);
    placement.vertical = std::max(m_vertical->currentIndex(), 0);
    placement.noClip = m_noClip->isChecked();
    placement.prefix = m_prefix->isChecked();
    placement.singleLine = m_singleLine->isChecked();
    placement.wordBreak = m_wordBreak->isChecked();
    // The flag is made anew from these six choices; the item's previous value is not merged in.
    item.m_Flag = FlagOf(placement);
    item.m_Mask = m_format->text().toStdString();
    // Text that is no readable colour leaves the stored one in place.
    if (const auto colour = ParseHexColour(m_colour->text().toStdString()))
        item.m_Color = *colour;
    item.m_LineWidth = m_lineWidth->value();
    if (m_lineStyle->currentIndex() >= 0)
        item.m_LineStyle = m_lineStyle->currentIndex();
    item.m_LineDouble = m_lineDouble->isChecked() ? 1 : 0;
}

void CDesStrPropDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no useful mouse position, so it appears just inside the
    // dialog's top-left corner.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    QMenu menu(this);
    QAction* settings = menu.addAction(QStringLiteral("各設定(&S)"));
    QAction* end = menu.addAction(QStringLiteral("設定終了(&E)"));
    settings->setData(ID_CONTINUOUS_SETTINGS);
    end->setData(ID_CONTINUOUS_END);
    // exec() returns null when the menu is dismissed, and then neither branch runs.
    const QAction* chosen = menu.exec(at);
    if (chosen == settings)
        OnContinuousSettings();
    else if (chosen == end)
        OnContinuousEnd();
}

void CDesStrPropDlg::OnContinuousSettings()
{
    {
        // The choices are remembered for the next time. Cancel keeps the previous ones, and the
        // setting starts with those.
        CClickItemStrSetDlg choices(m_choices, this);
        if (choices.exec() == QDialog::Accepted)
            m_choices = choices.choices();
    }
    // The item is fetched only after the choices dialog has closed, so no pointer is held while
    // its event loop runs.
    HCtrlData* item = currentItem();
    if (!item)
        return;
    // The template is the item as last written, not the fields as they stand, combined with the
    // font kept for this purpose.
    HCtrlData templ = *item;
    templ.m_font = m_templateFont;
    m_host.StartContinuousSetting(templ, m_choices);
    // With the buttons off, OK, update and cancel cannot interfere until the user ends the setting
    // from the context menu.
    setEditButtonsEnabled(false);
}

void CDesStrPropDlg::OnContinuousEnd()
{
    m_host.StopContinuousSetting();
    setEditButtonsEnabled(true);
}

void CDesStrPropDlg::setEditButtonsEnabled(bool enabled)
{
    m_update->setEnabled(enabled);
    m_ok->setEnabled(enabled);
    // The state of the cancel button is also what reject() checks, so this line decides whether
    // Esc and the close box work.
    m_cancel->setEnabled(enabled);
}

// ---- CDesLinePropDlg --------------------------------------------------------------------------------

CDesLinePropDlg::CDesLinePropDlg(CoverDesignHost& host, QWidget* parent) : CDesPropDlgBase(IDD, host, parent)
{
    setWindowTitle(QStringLiteral("ﾗｲﾝﾌﾟﾛﾊﾟﾃｨ"));
    m_colour = hexField(this);
    m_lineWidth = spin(this, 0, 32767);
    m_lineStyle = new QComboBox(this);
    // Entries follow the order of the tables, since the indices from LineStyleChoiceOf() are used
    // directly as combo positions.
    for (const StyleEntry& style : kLineStyles)
        m_lineStyle->addItem(u8(style.caption));
    m_endCap = new QComboBox(this);
    for (const StyleEntry& cap : kEndCaps)
        m_endCap->addItem(u8(cap.caption));
    m_userStyle = spin(this, 0, 0x7FFFFFFF);
    m_lineDouble = new QCheckBox(QStringLiteral("二重線"), this);
    addRow("ｶﾗｰ", m_colour, IDC_COLOR);
    addRow("幅", m_lineWidth, IDC_LINE_WIDTH);
    addRow("ｽﾀｲﾙ", m_lineStyle, IDC_LINE_STYLE);
    addRow("端点ｷｬｯﾌﾟ\n(未対応)", m_endCap, IDC_END_CAP);
    addRow("ﾕｰｻﾞｰｽﾀｲﾙ\n(未対応)", m_userStyle, IDC_USER_STYLE);
    addRow("", m_lineDouble, IDC_LINE_DOUBLE);
    addButtons(nullptr);
}

void CDesLinePropDlg::LoadFields(const HCtrlData& item)
{
    m_colour->setText(u8(HexColourText(item.m_Color)));
    m_lineWidth->setValue(item.m_LineWidth);
    // One stored number holds both the style and the end cap; LineStyleOf() puts the two indices
    // together again.
    const LineStyleChoice choice = LineStyleChoiceOf(item.m_LineStyle);
    m_lineStyle->setCurrentIndex(choice.style);
    m_endCap->setCurrentIndex(choice.cap);
    // The spin box cannot show negative values: a stored -5 appears as 0. On writing, 0 equals the
    // clamped -5, so the item keeps -5.
    m_userStyle->setValue(static_cast<int>(std::clamp<long>(item.m_Flag, 0, 0x7FFFFFFF)));
    m_lineDouble->setChecked(item.m_LineDouble != 0);
}

void CDesLinePropDlg::WriteFields(HCtrlData& item)
{
    if (const auto colour = ParseHexColour(m_colour->text().toStdString()))
        item.m_Color = *colour;
    item.m_LineWidth = m_lineWidth->value();
    item.m_LineStyle = LineStyleOf({m_lineStyle->currentIndex(), m_endCap->currentIndex()});
    // A stored value the field cannot show stays unless the user changed the field.
    if (m_userStyle->value() != std::clamp<long>(item.m_Flag, 0, 0x7FFFFFFF))
        item.m_Flag = m_userStyle->value();
    item.m_LineDouble = m_lineDouble->isChecked() ? 1 : 0;
}

// ---- CClickItemStrSetDlg ----------------------------------------------------------------------------

CClickItemStrSetDlg::CClickItemStrSetDlg(const ContinuousChoices& choices, QWidget* parent)
    : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("文字列連続設定項目"));
    static constexpr std::array<const char*, 14> kCaptions{
        "ﾌｫﾝﾄ",     "水平位置", "垂直位置", "ｸﾘｯﾋﾟﾝｸﾞ", "ﾌﾟﾚﾌｨｯｸｽ処理", "一行",   "ﾜｰﾄﾞﾌﾞﾚｲｸ",
        "ｱﾝﾀﾞｰﾗｲﾝ", "ﾘﾝｸｱｲﾃﾑ",  "ﾘﾝｸ属性",  "行位置",   "ｱｲﾃﾑｻｲｽﾞ",     "細目行", "文字列"};
    auto* grid = new QGridLayout;
    // One index runs through captions, ids, check boxes and choices, so all four must keep the
    // same order when an entry is added or moved.
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        m_checks[i] = new QCheckBox(u8(kCaptions[i]), this);
        m_checks[i]->setChecked(choices[i]);
        dialogs::setControlId(m_checks[i], kCheckIds[i]);
        // Seven rows to a column, filled downwards: entry 9 lands in row 2 of column 1, counted
        // from 0.
        grid->addWidget(m_checks[i], static_cast<int>(i % 7), static_cast<int>(i / 7));
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    ok->setDefault(true);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogs::buttonRow({ok, cancel}));
}

ContinuousChoices CClickItemStrSetDlg::choices() const
{
    ContinuousChoices out{};
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        out[i] = m_checks[i]->isChecked();
    return out;
}

// ---- CHdtSetDlg -------------------------------------------------------------------------------------

CHdtSetDlg::CHdtSetDlg(QWidget* parent) : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("表紙作成"));
    setModal(false);
    // The dialog deletes itself when it is closed, so whoever holds a pointer to it must expect it
    // to vanish.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new QListWidget(this);
    // Names are shown sorted, whatever the order in which AddName() receives them.
    m_list->setSortingEnabled(true);
    m_status = new QLabel(QStringLiteral("設定中です。"), this);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_status, IDC_STATUS);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    dialogs::setControlId(ok, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("設定した表紙名"), this));
    layout->addWidget(m_list);
    layout->addWidget(m_status);
    layout->addLayout(dialogs::buttonRow({ok}));
}

void CHdtSetDlg::AddName(const std::string& hyosiName)
{
    m_list->addItem(u8(hyosiName));
}

void CHdtSetDlg::Finish()
{
    // Only the status changes; the dialog stays open with its list until the user closes it.
    m_status->setText(QStringLiteral("設定が終了しました。"));
}

void RunApplyItemToMasters(CoverLayoutRepository& repo, const std::string& masterName, const HCtrlData& item,
                           framework::Prompter& prompter, QWidget* parent)
{
    // QPointer turns null when the dialog deletes itself, which makes the checks below possible.
    QPointer<CHdtSetDlg> progress = new CHdtSetDlg(parent);
    progress->show();
    try {
        // The names arrive together once the repository has finished, so the list is filled
        // afterwards and not step by step.
        const std::vector<std::string> written = repo.ApplyItemToMasters(masterName, item);
        // If the dialog is gone, only the display is skipped; the masters are already written.
        if (!progress)
            return;
        for (const std::string& name : written)
            progress->AddName(name);
        progress->Finish();
    } catch (const platform::db::DbException& e) {
        // The progress dialog still says that setting is under way, so it is closed before the
        // error appears.
        if (progress)
            progress->close();
        // The message tells the user that no cover was changed, which holds only as long as
        // ApplyItemToMasters() writes all covers or none.
        prompter.MessageBox("表紙ﾏｽﾀｰに設定できませんでした。どの表紙も変更していません。\n" +
                                e.description(),
                            "ｴﾗｰ", framework::MB_OK | framework::MB_ICONERROR);
    }
}

} // namespace cover
