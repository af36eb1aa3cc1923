// The designer's item property dialogs: CDesInputDlg (433 "インプット") for input items, CDesStrPropDlg
// (436 "文字列") for texts and CDesLinePropDlg (434 "ﾗｲﾝﾌﾟﾛﾊﾟﾃｨ") for lines and rectangles, modeless,
// owned by the layout view; with the choices of the continuous text setting (457 "文字列連続設定項目")
// and the progress window of writing an item into every paper of its master (414 "表紙作成").
//
// A dialog holds the NUMBER of the item it shows and asks the host for the item each time: an item
// that was deleted meanwhile makes the dialog hide itself and do nothing.
#pragma once

#include "cover/model/CoverDesign.h"
#include "cover/model/HCtrlData.h"
#include "framework/core/Prompter.h"
#include "platform/window/LogFont.h"
#include "widgets/DialogX.h"

#include <QColor>
#include <QFont>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace cover {

class CoverDesignHost;
class CoverLayoutRepository;

// The font and colour the user chose; nothing when the font dialog was cancelled.
struct FontChoice
{
    QFont font;
    QColor colour;
};
using FontChooser = std::function<std::optional<FontChoice>(const FontChoice& initial, QWidget* parent)>;
// The program's chooser: the font dialog, then the colour dialog (cancelling the colour keeps the colour).
FontChooser DefaultFontChooser();

// What the three dialogs share: the coordinate fields, the name and the text, OK / 更新 / ｷｬﾝｾﾙ and the
// change of position mode, base or base item.
class CDesPropDlgBase : public CDialogX
{
public:
    static constexpr int IDC_POS_MODE = 1231;
    static constexpr int IDC_POS_BASE = 1006;
    static constexpr int IDC_BASE_ITEM = 1342;
    static constexpr int IDC_X1 = 1137;
    static constexpr int IDC_Y1 = 1012;
    static constexpr int IDC_X2 = 1138;
    static constexpr int IDC_Y2 = 1348;
    static constexpr int IDC_ITEM_NO = 1370;
    static constexpr int IDC_NAME = 1044;
    static constexpr int IDC_STR = 1313;
    static constexpr int IDC_UPDATE = 1014;
    static constexpr int IDC_COLOR = 1377;
    static constexpr int IDC_LINE_WIDTH = 1037;
    static constexpr int IDC_LINE_STYLE = 1036;
    static constexpr int IDC_LINE_DOUBLE = 1380;

    CDesPropDlgBase(int templateId, CoverDesignHost& host, QWidget* parent);

    // Loads the item into the fields and shows the dialog (hides it when there is no such item).
    void ShowItem(int itemNo);
    // As tall as its fields, but no taller than the screen: the fields then scroll, the buttons stay.
    void FitToScreen();
    int itemNo() const { return m_itemNo; }

    // OK: write, refresh the item's list line (with the name check), repaint, hide.
    void OnOK();
    // 更新: write, refresh the list line, repaint; the dialog stays.
    void OnUpdate();
    // ｷｬﾝｾﾙ: hide without writing.
    void OnCancel();

protected:
    // The item shown, or null (the dialog then hides itself).
    HCtrlData* currentItem();
    // The fields of the derived dialog: loaded after, and written after, the shared ones.
    virtual void LoadFields(const HCtrlData& item) = 0;
    virtual void WriteFields(HCtrlData& item) = 0;
    void Load(const HCtrlData& item);
    void Write(HCtrlData& item);
    // Writes the dialog (OK, 更新, 全ﾀｲﾌﾟに設定) and refreshes the list line; false without an item.
    bool WriteAndRefresh();

    // The grid the derived dialog adds its rows to (two columns: caption, field).
    QGridLayout* fields() const { return m_fields; }
    // Adds a caption and a field as the next row.
    void addRow(const char* caption, QWidget* field, int id);
    // Lays the dialog out: the fields, then the buttons OK, 更新, ｷｬﾝｾﾙ with extra (if any) at the left.
    void addButtons(QPushButton* extra);

    void reject() override;

    CoverDesignHost& m_host;
    int m_itemNo = -1;
    QPushButton* m_ok = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_cancel = nullptr;

private:
    void OnPositionChanged();
    void OnBaseItemEdited();

    QGridLayout* m_fields = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_posMode = nullptr;
    QComboBox* m_posBase = nullptr;
    QSpinBox* m_baseItem = nullptr;
    QSpinBox* m_x1 = nullptr;
    QSpinBox* m_y1 = nullptr;
    QSpinBox* m_x2 = nullptr;
    QSpinBox* m_y2 = nullptr;
    QLabel* m_itemNoText = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_str = nullptr;
    bool m_loading = false;
};

// The font fields of the input and text dialogs, over a working copy of the item's LOGFONT.
class CDesFontPropDlg : public CDesPropDlgBase
{
public:
    static constexpr int IDC_FACE = 1361;
    static constexpr int IDC_HEIGHT = 1019;
    static constexpr int IDC_WIDTH = 1025;
    static constexpr int IDC_UNDERLINE = 1021;
    static constexpr int IDC_WEIGHT = 1366;
    static constexpr int IDC_ITALIC = 1023;
    static constexpr int IDC_FONT_COLOR = 1364;
    static constexpr int IDC_FONT_SPACE = 1238;
    static constexpr int IDC_CHOOSE_FONT = 1354;
    static constexpr int IDC_FONT_DETAIL = 1211;
    static constexpr int IDC_APPLY_TO_MASTERS = 1796;
    static constexpr int IDC_LINK_ITEM = 1423;
    static constexpr int IDC_LINK_MODE = 1428;
    static constexpr int IDC_EST_LINE_Y = 1477;
    static constexpr int IDC_EST_LINE_POS = 1476;

    CDesFontPropDlg(int templateId, CoverDesignHost& host, QWidget* parent);

    // The font dialog the ﾌｫﾝﾄ選択 button runs (tests give one that answers at once).
    void setFontChooser(FontChooser chooser) { m_chooser = std::move(chooser); }

    // ﾌｫﾝﾄ選択: the chosen font into the working copy and the fields, its colour into the text colour.
    void OnChooseFont();
    // 詳細: the font detail dialog on the working copy.
    void OnFontDetail();
    // 全ﾀｲﾌﾟに設定: write, refresh, write the item into every paper of its master, repaint.
    void OnApplyToMasters();

protected:
    // The colour the font dialog sets: Color (input items) or StrCol (texts).
    virtual long textColour(const HCtrlData& item) const = 0;
    virtual void setTextColour(HCtrlData& item, long colour) const = 0;
    // Called with the font the user chose (the text dialog keeps it as its template font).
    virtual void fontChosen(const platform::LogFont&) {}

    void loadFont(const HCtrlData& item);
    void writeFont(HCtrlData& item);
    void loadLinks(const HCtrlData& item);
    void writeLinks(HCtrlData& item);
    void showFont();

    QComboBox* m_linkItem = nullptr;
    QComboBox* m_linkMode = nullptr;
    QSpinBox* m_estLineY = nullptr;
    QComboBox* m_estLinePos = nullptr;
    QPushButton* m_applyToMasters = nullptr;

private:
    platform::LogFont m_font;
    long m_colour = 0;
    FontChooser m_chooser;
    QLineEdit* m_face = nullptr;
    QLineEdit* m_height = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_underline = nullptr;
    QSpinBox* m_weight = nullptr;
    QSpinBox* m_italic = nullptr;
    QLineEdit* m_fontColour = nullptr;
    QSpinBox* m_fontSpace = nullptr;
};

class CDesInputDlg : public CDesFontPropDlg
{
public:
    static constexpr int IDD = 433;
    static constexpr int IDC_INPUT_TYPE = 1031;
    static constexpr int IDC_READ_ONLY = 1669;
    static constexpr int IDC_MASK = 1034;
    static constexpr int IDC_STR_LENGTH = 1382;
    static constexpr int IDC_ORDER = 1388;
    static constexpr int IDC_IME_MODE = 1285;
    static constexpr int IDC_TOOLTIP = 1020;

    CDesInputDlg(CoverDesignHost& host, QWidget* parent);

protected:
    void LoadFields(const HCtrlData& item) override;
    void WriteFields(HCtrlData& item) override;
    long textColour(const HCtrlData& item) const override { return item.m_Color; }
    // Also the text colour the page draws an input item's text in, so that the chosen colour shows.
    void setTextColour(HCtrlData& item, long colour) const override { item.m_Color = item.m_StrCol = colour; }

private:
    QComboBox* m_inputType = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QLineEdit* m_mask = nullptr;
    QSpinBox* m_strLength = nullptr;
    QSpinBox* m_order = nullptr;
    QComboBox* m_imeMode = nullptr;
    QComboBox* m_lineStyle = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QCheckBox* m_lineDouble = nullptr;
    QLineEdit* m_lineColour = nullptr;
    QLineEdit* m_toolTip = nullptr;
};

class CDesStrPropDlg : public CDesFontPropDlg
{
public:
    static constexpr int IDD = 436;
    static constexpr int IDC_HORIZONTAL = 1391;
    static constexpr int IDC_VERTICAL = 1232;
    static constexpr int IDC_NO_CLIP = 1233;
    static constexpr int IDC_PREFIX = 1235;
    static constexpr int IDC_SINGLE_LINE = 1236;
    static constexpr int IDC_WORD_BREAK = 1234;
    static constexpr int IDC_FORMAT = 1799;
    static constexpr int ID_CONTINUOUS_SETTINGS = 32909; // 各設定
    static constexpr int ID_CONTINUOUS_END = 32910;      // 設定終了

    CDesStrPropDlg(CoverDesignHost& host, QWidget* parent);

    // The context menu's commands.
    void OnContinuousSettings();
    void OnContinuousEnd();
    const ContinuousChoices& continuousChoices() const { return m_choices; }

protected:
    void LoadFields(const HCtrlData& item) override;
    void WriteFields(HCtrlData& item) override;
    long textColour(const HCtrlData& item) const override { return item.m_StrCol; }
    void setTextColour(HCtrlData& item, long colour) const override { item.m_StrCol = colour; }
    void fontChosen(const platform::LogFont& font) override { m_templateFont = font; }
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setEditButtonsEnabled(bool enabled);

    ContinuousChoices m_choices{};
    platform::LogFont m_templateFont;
    long m_fillCol = 0xFFFFFF;
    QComboBox* m_horizontal = nullptr;
    QComboBox* m_vertical = nullptr;
    QCheckBox* m_noClip = nullptr;
    QCheckBox* m_prefix = nullptr;
    QCheckBox* m_singleLine = nullptr;
    QCheckBox* m_wordBreak = nullptr;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_colour = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QComboBox* m_lineStyle = nullptr;
    QCheckBox* m_lineDouble = nullptr;
};

class CDesLinePropDlg : public CDesPropDlgBase
{
public:
    static constexpr int IDD = 434;
    static constexpr int IDC_END_CAP = 1392;
    static constexpr int IDC_USER_STYLE = 1237;

    CDesLinePropDlg(CoverDesignHost& host, QWidget* parent);

protected:
    void LoadFields(const HCtrlData& item) override;
    void WriteFields(HCtrlData& item) override;

private:
    QLineEdit* m_colour = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QComboBox* m_lineStyle = nullptr;
    QComboBox* m_endCap = nullptr;
    QSpinBox* m_userStyle = nullptr;
    QCheckBox* m_lineDouble = nullptr;
};

// 457 "文字列連続設定項目": which properties the continuous text setting copies.
class CClickItemStrSetDlg : public CDialogX
{
public:
    static constexpr int IDD = 457;
    // The fourteen check boxes in the order of ContinuousChoices.
    static constexpr std::array<int, 14> kCheckIds{1568, 1569, 1570, 1571, 1562, 1563, 1564,
                                                   1565, 1566, 1567, 1572, 1624, 1625, 1631};

    explicit CClickItemStrSetDlg(const ContinuousChoices& choices, QWidget* parent = nullptr);
    ContinuousChoices choices() const;
    QCheckBox* check(int i) const { return m_checks[static_cast<std::size_t>(i)]; }

private:
    std::array<QCheckBox*, 14> m_checks{};
};

// 414 "表紙作成": the masters an item was written into, as they are written. Deletes itself when closed.
class CHdtSetDlg : public CDialogX
{
public:
    static constexpr int IDD = 414;
    static constexpr int IDC_STATUS = 1797;
    static constexpr int IDC_LIST = 1798;

    explicit CHdtSetDlg(QWidget* parent = nullptr);
    void AddName(const std::string& hyosiName);
    void Finish();
    QListWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }

private:
    QListWidget* m_list;
    QLabel* m_status;
};

// 全ﾀｲﾌﾟに設定 for the view: shows the progress window, writes the item into every paper of the master
// and lists them; a database error is told through the prompter (nothing was written).
void RunApplyItemToMasters(CoverLayoutRepository& repo, const std::string& masterName, const HCtrlData& item,
                           framework::Prompter& prompter, QWidget* parent);

} // namespace cover
