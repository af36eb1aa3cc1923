// The input field's rules on a CP932 byte text: typing by input type, mask editing, own undo, text access.
#include "widgets/edit/model/EstEditModel.h"

#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"
#include "settings/RoundingMode.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <cstring>

namespace cp932 = platform::cp932;
namespace utf8 = platform::utf8;

namespace {

// Stands in whenever no host is given, so m_host is never null and the methods below call it
// without a check.
EstEditModelHost g_nullHost;
// Typing mode shared by the fields: FocusLost stores a field's mode here and TakeSharedInsertMode
// hands it to the next one. 1 inserts, 0 overwrites.
int g_sharedInsertMode = 1;

constexpr char kMaskChars[] = "9#C&";
constexpr char kFormulaChars[] = "()*+-./0123456789=^";

bool isMaskChar(char c)
{
    // The NUL test is needed because strchr also finds the terminator of the list, which would
    // make '\0' count as a mask character.
    return c != '\0' && std::strchr(kMaskChars, c) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The CP932 bytes of one character, or empty when it has none.
std::string charBytes(char32_t ch)
{
    // The strict conversion yields no value for a character outside CP932. Callers read the empty
    // string as "cannot be typed" and beep or refuse.
    auto bytes = cp932::fromUtf8Strict(utf8::encode(ch));
    return bytes ? *bytes : std::string();
}

// Looks at the one byte only, so the answer means something only where i is the start of a
// character: a trail byte can have a lead byte's value.
bool isLead(const std::string& s, int i)
{
    return i >= 0 && i < static_cast<int>(s.size()) && cp932::isLeadByte(static_cast<unsigned char>(s[i]));
}

} // namespace

EstEditModel::EstEditModel(EstEditModelHost* host) : m_host(host ? host : &g_nullHost)
{
}

void EstEditModel::SetHost(EstEditModelHost* host)
{
    m_host = host ? host : &g_nullHost;
}

// --- Configuration ------------------------------------------------------------------------------

void EstEditModel::ResetInputRules()
{
    // formatOnLeave is the one rule that outlives a reset. SetMaskInput therefore keeps the
    // earlier setting, while the numeric and formula setups overwrite it with their argument.
    const bool formatOnLeave = m_rules.formatOnLeave;
    m_rules = EditInputRules{};
    m_rules.formatOnLeave = formatOnLeave;
    m_displayTemplate.clear();
    m_positionMask.clear();
}

void EstEditModel::SetNumericInput(int maxLen, int decimals, int roundingIndex, bool separators,
                                   bool formatOnLeave)
{
    ResetInputRules();
    m_rules.inputType = EditInputType::Numeric;
    m_rules.multiLine = true;
    // Right alignment also changes behaviour: RunDeleteRule turns a plain Delete into a Backspace
    // for right-aligned numeric fields.
    m_rules.alignment = 2;
    m_rules.maxLength = maxLen;
    m_rules.lineChars = maxLen;
    m_rules.decimals = decimals;
    m_rules.roundingIndex = roundingIndex;
    m_rules.separators = separators;
    m_rules.formatOnLeave = formatOnLeave;
}

void EstEditModel::SetMaskInput(int maxLen, std::string_view maskTemplate, char placeholder)
{
    ResetInputRules();
    m_rules.inputType = EditInputType::Mask;
    m_rules.multiLine = true;
    m_rules.maskTemplate = std::string(maskTemplate);
    m_rules.placeholder = placeholder;
    m_rules.clientEdge = true;
    // Template and placeholder must be set before this call, which reads both from m_rules. The
    // length below depends in turn on the template built here: with a negative maxLen, "##-##"
    // gives 5.
    BuildMaskText();
    const int len = maxLen < 0 ? static_cast<int>(m_displayTemplate.size()) : maxLen;
    m_rules.maxLength = len;
    m_rules.lineChars = len;
    ChangeText(m_displayTemplate, 0);
}

void EstEditModel::SetFormulaInput(bool formatOnLeave)
{
    ResetInputRules();
    m_rules.inputType = EditInputType::Formula;
    m_rules.multiLine = false;
    m_rules.formatOnLeave = formatOnLeave;
}

// Needed after mask rules were changed directly in m_rules. It replaces the text with the empty
// template, so anything typed is lost; other input types are left alone.
void EstEditModel::ApplyStyles()
{
    if (m_rules.inputType != EditInputType::Mask)
        return;
    BuildMaskText();
    ChangeText(m_displayTemplate, 0);
    if (m_rules.maxLength == -1) {
        m_rules.maxLength = static_cast<int>(m_displayTemplate.size());
        m_rules.lineChars = m_rules.maxLength;
    }
}

// Builds two strings of equal byte length that are indexed alike: what the empty field shows, and
// per byte the mask character, or a blank for a literal. With placeholder '_', the template (##)\#
// gives the display text "(__)#" and the position mask " ##  ".
void EstEditModel::BuildMaskText()
{
    m_displayTemplate.clear();
    m_positionMask.clear();
    const std::string tmpl = cp932::fromUtf8(m_rules.maskTemplate);
    const char placeholder = m_rules.placeholder;
    for (std::size_t i = 0; i < tmpl.size();) {
        bool literal = false;
        // A backslash at the very end has nothing to escape and falls through as a literal
        // backslash.
        if (tmpl[i] == '\\' && i + 1 < tmpl.size()) {
            literal = true;
            ++i;
        }
        // Whole characters are stepped over because the second byte of a double-byte character can
        // equal 'C' or a backslash and would otherwise be taken for a mask character or an escape.
        const std::size_t n =
            cp932::isLeadByte(static_cast<unsigned char>(tmpl[i])) && i + 1 < tmpl.size() ? 2 : 1;
        if (!literal && n == 1 && isMaskChar(tmpl[i])) {
            m_displayTemplate += placeholder;
            m_positionMask += tmpl[i];
        } else {
            m_displayTemplate.append(tmpl, i, n);
            m_positionMask.append(n, ' ');
        }
        i += n;
    }
}

std::string EstEditModel::DisplayTemplate() const
{
    return cp932::toUtf8(m_displayTemplate);
}

// Adds room for the group commas to the configured characters. With 10 characters and 2 decimals,
// 7 integer digits remain, which need 7 / 3 = 2 commas, so the result is 12, as in "1,234,567.89".
// When the digits divide evenly by 3, one comma fewer is needed: 6 digits take 1. The result is 0
// when no line length is set.
int EstEditModel::FitCharsPerLine() const
{
    int n = m_rules.lineChars;
    if (n < 1)
        return 0;
    if (m_rules.inputType == EditInputType::Numeric && m_rules.separators) {
        const int d = n - m_rules.decimals - (m_rules.decimals > 0 ? 1 : 0);
        if (d > 0)
            n += d / 3 - (d % 3 == 0 ? 1 : 0);
    }
    return n;
}

int EstEditModel::Threshold() const
{
    return settings::RoundingThreshold(m_rules.roundingIndex);
}

// --- Text and selection -------------------------------------------------------------------------

std::string EstEditModel::WindowText() const
{
    return cp932::toUtf8(m_text);
}

void EstEditModel::SetWindowText(std::string_view utf8)
{
    std::string bytes = cp932::fromUtf8(utf8);
    // The length is taken before the call because the string is moved away in it, and the order in
    // which arguments are evaluated is not fixed.
    const int end = static_cast<int>(bytes.size());
    ChangeText(std::move(bytes), end);
}

// Expects pos at the start of a character. A lead byte that ends the text has no partner and
// counts as one byte, so steps by this length never pass the end.
int EstEditModel::CharLengthAt(int pos) const
{
    return isLead(m_text, pos) && pos + 1 < TextLength() ? 2 : 1;
}

// Moves a byte position back to the start of the character it falls in and limits it to the text.
// It has to walk from the beginning, since a trail byte can look like a lead byte and a look at
// the neighbouring bytes proves nothing. In a text of two double-byte characters, 3 becomes 2.
int EstEditModel::Snap(int pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= TextLength())
        return TextLength();
    int i = 0;
    while (i < pos) {
        const int n = CharLengthAt(i);
        if (i + n > pos)
            break;
        i += n;
    }
    return i;
}

// Both ends are snapped, so a selection never splits a double-byte character. The caret may lie
// before the anchor; DefaultBackspace selects that way.
void EstEditModel::SetSelection(int anchor, int caret)
{
    m_anchor = Snap(anchor);
    m_caret = Snap(caret);
}

std::string EstEditModel::SelectedText() const
{
    return cp932::toUtf8(m_text.substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

// Turns a character count into a byte position. A negative index gives 0, one beyond the text
// gives its end.
int EstEditModel::PositionFromCharIndex(int index) const
{
    int pos = 0;
    for (int k = 0; k < index && pos < TextLength(); ++k)
        pos += CharLengthAt(pos);
    return pos;
}

// The reverse of PositionFromCharIndex. A position inside a double-byte character counts as that
// character's start.
int EstEditModel::CharIndexFromPosition(int pos) const
{
    pos = Snap(pos);
    int index = 0;
    for (int i = 0; i < pos; i += CharLengthAt(i))
        ++index;
    return index;
}

void EstEditModel::ChangeText(std::string bytes, int caretPos)
{
    // Compared before the move, which gives up the old text. Setting equal text moves the caret
    // but does not notify.
    const bool changed = bytes != m_text;
    m_text = std::move(bytes);
    SetCaret(caretPos);
    // Mask and formula fields are not reported from here. The mask methods call NotifyTextChanged
    // themselves once their edit is complete.
    if (changed && (m_rules.inputType == EditInputType::Text || m_rules.inputType == EditInputType::Numeric))
        NotifyTextChanged();
}

// The base of default typing, deletion and pasting. With no selection both ends are the caret and
// this is a plain insertion; with empty bytes it is a deletion. The caret ends up behind the new
// bytes.
void EstEditModel::ReplaceSelection(const std::string& bytes)
{
    const int s = SelectionStart();
    const int e = SelectionEnd();
    ChangeText(m_text.substr(0, s) + bytes + m_text.substr(e), s + static_cast<int>(bytes.size()));
}

// --- Mode ---------------------------------------------------------------------------------------

int EstEditModel::SharedInsertMode()
{
    return g_sharedInsertMode;
}

void EstEditModel::SetSharedInsertMode(int mode)
{
    g_sharedInsertMode = mode;
}

// With -1 the stored mode is only shown again. The host has the last word: any answer but -1
// becomes the field's mode and is what the caller gets.
int EstEditModel::SetEditMode(int mode)
{
    if (mode != -1)
        m_insertMode = mode;
    const int result = m_host->EditShowMode(m_insertMode);
    if (result != -1)
        m_insertMode = result;
    return result;
}

void EstEditModel::ShowMode()
{
    // A read-only field shows mode 3 and ignores the answer, so its own insert mode is kept for
    // when it becomes writable.
    if (m_rules.readOnly) {
        m_host->EditShowMode(3);
        return;
    }
    const int result = m_host->EditShowMode(m_insertMode);
    if (result != -1)
        m_insertMode = result;
}

void EstEditModel::ReportCreated()
{
    ShowMode();
}

// --- Focus --------------------------------------------------------------------------------------

void EstEditModel::FocusGained()
{
    m_focused = true;
    // The commas go before editing starts, because the length checks of NumericRule count every
    // byte of the text.
    if (m_rules.inputType == EditInputType::Numeric)
        ChangeText(cp932::fromUtf8(RemoveSeparators(WindowText())), TextLength());
    SelectAll();
}

void EstEditModel::TakeSharedInsertMode()
{
    if (!m_rules.readOnly)
        m_insertMode = g_sharedInsertMode;
    ShowMode();
}

void EstEditModel::FocusLost()
{
    // Only the two typing modes are passed on; any other mode stays with this field.
    if (m_insertMode == 0 || m_insertMode == 1)
        g_sharedInsertMode = m_insertMode;
    m_focused = false;
    if (m_rules.inputType == EditInputType::Numeric && m_rules.formatOnLeave) {
        std::string t = FormatNumber(WindowText(), -1, m_rules.decimals, Threshold(),
                                     kFormatPadZeroDecimals | kFormatSeparators);
        // The format flags always ask for separators, so a field that shows none has them taken
        // out again here.
        if (!m_rules.separators)
            t = RemoveSeparators(t);
        std::string bytes = cp932::fromUtf8(t);
        const int end = static_cast<int>(bytes.size());
        ChangeText(std::move(bytes), end);
    }
}

// --- Beeps --------------------------------------------------------------------------------------

void EstEditModel::Beep()
{
    ++m_beepCount;
    m_host->EditBeep();
}

void EstEditModel::FlushBeep()
{
    // The typing rules only set the flag, and one flush at the end of the key or character turns
    // it into a single beep, however many rules refused.
    if (m_beepPending) {
        m_beepPending = false;
        Beep();
    }
}

// --- Keys and characters ------------------------------------------------------------------------

EstEditModel::KeyResult EstEditModel::KeyDown(unsigned virtualKey, unsigned modifiers)
{
    // A run of Delete and Backspace keys is one undo step: the text is saved only when the key
    // before was neither of the two.
    const bool deletion = virtualKey == vk::kDelete || virtualKey == vk::kBack;
    if (deletion && m_lastKey != vk::kDelete && m_lastKey != vk::kBack)
        SaveUndoText();
    m_lastKey = virtualKey;
    m_ignoreChars = false;

    // When the host returns false, the character message that follows the same key has to be
    // dropped too. Char checks the flag, and the next KeyDown clears it.
    const bool swallowed = !m_host->EditKeyDown(virtualKey);
    if (swallowed)
        m_ignoreChars = true;

    if (virtualKey == vk::kInsert) {
        m_insertMode = m_insertMode == 1 ? 0 : 1;
        ShowMode();
    }

    if (virtualKey == vk::kDelete) {
        const DeleteRule rule = RunDeleteRule(modifiers);
        if (rule == DeleteRule::NotHandled)
            DefaultDelete();
        // A refused deletion beeps now; there is no character message to carry it.
        FlushBeep();
        // Both halves of a Backspace key press are played, so the host is asked about the
        // Backspace as well and can stop it. No second undo text is saved, because the last key is
        // already Delete.
        if (rule == DeleteRule::AsBackspace) {
            KeyDown(vk::kBack, modifiers);
            Char(8, modifiers);
        }
        return KeyResult::Handled;
    }
    return swallowed ? KeyResult::Handled : KeyResult::Default;
}

// Every typed character passes here: the host is told first, then the input type's rule decides,
// and default insertion follows if the rule leaves it open. Undo and beep are settled last, when
// the result is known.
void EstEditModel::Char(char32_t ch, unsigned modifiers)
{
    if (m_ignoreChars)
        return;
    // Kept for the numeric and formula rules, which send a full-width character through here a
    // second time in its half-width form.
    m_modifiers = modifiers;
    const std::string before = m_text;
    const bool hadSelection = HasSelection();

    m_host->EditChar(static_cast<unsigned>(ch), modifiers);

    if ((ch == '\r' && m_rules.keepEnter) || (ch == '\t' && m_rules.keepTab))
        return;
    if (ch == 8) {
        // The mask rule returns false when there is nothing before the caret that it can work on;
        // the default handling then takes over.
        if (!(m_rules.inputType == EditInputType::Mask && MaskBackspaceRule()))
            DefaultBackspace();
    } else if (ch >= 32 && ch != 0x7F) {
        // False means the rule did not deal with the character, which then goes in as plain text.
        if (!ApplyInputRule(ch)) {
            const std::string bytes = charBytes(ch);
            if (bytes.empty())
                m_beepPending = true;
            else
                DefaultChar(bytes);
        }
    } else {
        m_beepPending = false;
        DefaultControlChar(static_cast<unsigned>(ch));
    }

    // The text before a run of typing is saved once, so Undo takes back the whole run: "abc" typed
    // into an empty field goes back to empty. Replacing a selection starts a new step. For a
    // re-sent character the outer call gets here last, so the text that still had the selection
    // wins.
    if ((!m_ownUndo || hadSelection) && m_text != before) {
        m_savedText = before;
        m_ownUndo = true;
    }
    m_modified = m_ownUndo;
    FlushBeep();
}

// True means the character has been dealt with, whether taken or refused; false asks Char to
// insert it.
bool EstEditModel::ApplyInputRule(char32_t ch)
{
    switch (m_rules.inputType) {
    case EditInputType::Text:
        // Overwriting is done by selecting the character after the caret, which the default
        // insertion then replaces. At the end of the text there is nothing to select and typing
        // appends.
        if (m_insertMode == 0 && !HasSelection() && m_caret < TextLength())
            SetSelection(m_caret, m_caret + CharLengthAt(m_caret));
        return false;
    case EditInputType::Numeric:
        return NumericRule(ch);
    case EditInputType::Formula:
        return FormulaRule(ch);
    case EditInputType::Mask:
        MaskRule(ch);
        return true;
    }
    return false;
}

// The byte limit for default typing and pasting, -1 for none. A maximum length of 0 also counts as
// no limit here, and formula fields are never limited while typing.
int EstEditModel::TypeLimit() const
{
    if (m_rules.inputType == EditInputType::Formula || m_rules.maxLength <= 0)
        return -1;
    return m_rules.maxLength;
}

bool EstEditModel::DefaultChar(const std::string& input)
{
    if (m_rules.readOnly) {
        m_beepPending = true;
        return false;
    }
    std::string bytes = input;
    // Case conversion looks at single bytes only; both bytes of a double-byte character must stay
    // as they are.
    if (bytes.size() == 1) {
        char& c = bytes[0];
        if (m_rules.upperCase && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (m_rules.lowerCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (m_rules.digitsOnly && !(bytes.size() == 1 && isDigit(bytes[0]))) {
        m_beepPending = true;
        return false;
    }
    const int limit = TypeLimit();
    // The selected bytes are about to go and do not count. With limit 5, a full field with 2 bytes
    // selected still takes one double-byte character: 5 - 2 + 2 = 5.
    const int newLength = TextLength() - (SelectionEnd() - SelectionStart()) + static_cast<int>(bytes.size());
    if (limit >= 0 && newLength > limit) {
        m_beepPending = true;
        return false;
    }
    ReplaceSelection(bytes);
    return true;
}

void EstEditModel::DefaultBackspace()
{
    if (m_rules.readOnly)
        return;
    if (!HasSelection()) {
        if (m_caret == 0)
            return;
        // Snap finds the start of the character before the caret, so a double-byte character is
        // removed whole.
        SetSelection(m_caret, Snap(m_caret - 1));
    }
    ReplaceSelection({});
}

void EstEditModel::DefaultDelete()
{
    if (m_rules.readOnly)
        return;
    if (!HasSelection()) {
        if (m_caret >= TextLength())
            return;
        SetSelection(m_caret, m_caret + CharLengthAt(m_caret));
    }
    ReplaceSelection({});
}

void EstEditModel::DefaultControlChar(unsigned ch)
{
    switch (ch) {
    case 0x01: // Ctrl+A
        SelectAll();
        break;
    case 0x03: // Ctrl+C
    case 0x16: // Ctrl+V
    case 0x18: // Ctrl+X
    case 0x1A: // Ctrl+Z
        // Clipboard and undo keys are left to the host; the model changes nothing by itself here.
        m_host->EditControlChar(ch);
        break;
    default: // one line only: Enter, Tab and line feeds insert nothing
        break;
    }
}

// --- Numeric and formula rules ------------------------------------------------------------------

bool EstEditModel::NumericLengthAllows(const std::string& text, char ch) const
{
    // Room is kept for the point and the decimals until a point has been typed. With maximum
    // length 8 and 2 decimals, digits are taken while fewer than 5 bytes are there; after the
    // point the total may grow to 8, as in "12345.67". The point itself always fits.
    const int maxLength = m_rules.maxLength;
    if (maxLength < 0)
        return true;
    const int len = static_cast<int>(text.size());
    if (m_rules.decimals < 1)
        return len < maxLength;
    if (text.find('.') != std::string::npos)
        return len < maxLength;
    if (ch != '.')
        return len < maxLength - m_rules.decimals - 1;
    return true;
}

// Returns true on every path, so Char never inserts by itself in a numeric field. Refused
// characters set the beep, but one without a single-byte form is dropped silently.
bool EstEditModel::NumericRule(char32_t ch)
{
    std::string half;
    if (ToHalfWidth(ch, half) != 1)
        return true;
    const char c = half[0];
    if (c == '\t' || c == '\r')
        return true;
    if (!(isDigit(c) || c == '+' || c == '-' || c == '.')) {
        m_beepPending = true;
        return true;
    }
    if (m_rules.readOnly) {
        m_beepPending = true;
        return true;
    }
    // The selection goes first; the rest of the text stays and is what the checks below look at.
    if (HasSelection())
        ReplaceSelection({});
    const std::string text = m_text;

    // A sign goes to the front wherever the caret is, and the caret moves along with its digit:
    // '-' in "12" with the caret at 2 gives "-12" and caret 3, and '+' takes the minus away again.
    // A plus is never stored.
    if (c == '+' || c == '-') {
        const bool hadMinus = !text.empty() && text[0] == '-';
        const std::string unsignedText = hadMinus ? text.substr(1) : text;
        const int shift = (c == '-' && !hadMinus) ? 1 : (c == '+' && hadMinus) ? -1 : 0;
        if (!NumericLengthAllows(unsignedText, c)) {
            m_beepPending = true;
            return true;
        }
        const std::string newText = (c == '-' ? "-" : "") + unsignedText;
        ChangeText(newText, std::clamp(m_caret + shift, 0, static_cast<int>(newText.size())));
        return true;
    }
    if (c == '.' && (text.find('.') != std::string::npos || m_rules.decimals < 1)) {
        m_beepPending = true;
        return true;
    }
    if (!NumericLengthAllows(text, c)) {
        m_beepPending = true;
        return true;
    }
    // A full-width digit, sign or point is sent through Char again in its half-width form, so the
    // host is told of the character that really goes in. The flag keeps this to one repeat.
    if (half != charBytes(ch) && !m_resending) {
        m_resending = true;
        Char(static_cast<unsigned char>(c), m_modifiers);
        m_resending = false;
        return true;
    }
    const int anchor = m_anchor;
    const int caret = m_caret;
    if (!DefaultChar(half))
        return true;
    // The integer part may not outgrow its room (maximum length less the decimals and the point);
    // fields without decimals are limited by the maximum length alone.
    if (m_rules.decimals > 0 && m_rules.maxLength >= 0) {
        // The earlier length check is not enough once a point exists, since a digit can still go
        // in before it. With maximum length 8 and 2 decimals, a 9 typed in front of "12345.6" fits
        // the 8 bytes but makes 6 integer digits where 5 are allowed, so text and caret are put
        // back.
        const std::size_t point = m_text.find('.');
        const int integerLength = static_cast<int>(point == std::string::npos ? m_text.size() : point);
        if (integerLength > m_rules.maxLength - m_rules.decimals - 1) {
            ChangeText(text, caret);
            SetSelection(anchor, caret);
            m_beepPending = true;
        }
    }
    return true;
}

// Like NumericRule it always returns true. It checks single characters only, not whether they form
// a valid expression.
bool EstEditModel::FormulaRule(char32_t ch)
{
    std::string half;
    if (ToHalfWidth(ch, half) != 1)
        return true;
    const char c = half[0];
    if (c == '\0' || std::strchr(kFormulaChars, c) == nullptr) {
        m_beepPending = true;
        return true;
    }
    if (half != charBytes(ch) && !m_resending) {
        m_resending = true;
        Char(static_cast<unsigned char>(c), m_modifiers);
        m_resending = false;
        return true;
    }
    DefaultChar(half);
    return true;
}

// Returns how many single bytes the half-width form has: 1, 2, or 0 when there is none. The
// callers accept only 1.
int EstEditModel::ToHalfWidth(char32_t ch, std::string& out)
{
    out.clear();
    const std::string utf8 = utf8::encode(ch);
    const auto bytes = cp932::fromUtf8Strict(utf8);
    if (!bytes)
        return 0;
    if (bytes->size() == 1) {
        out = *bytes;
        return 1;
    }
    const std::string half = cp932::fromUtf8(cp932::toHalfWidth(utf8));
    if (half == *bytes)
        return 0;
    if (half.size() == 1) {
        out = half;
        return 1;
    }
    // Two bytes can be two single-byte characters or one double-byte character. A first byte that
    // is no lead byte proves the former.
    if (half.size() == 2 && !cp932::isLeadByte(static_cast<unsigned char>(half[0]))) {
        out = half;
        return 2;
    }
    return 0;
}

// --- Mask rules ---------------------------------------------------------------------------------

bool EstEditModel::IsInputPosition(int pos) const
{
    // The range check lets callers probe one position before the start or past the end and simply
    // get false.
    return pos >= 0 && pos < static_cast<int>(m_positionMask.size()) && isMaskChar(m_positionMask[pos]);
}

// The first input position at or after start. When none follows, start itself comes back, so a
// caller who needs a real input position must test the result.
int EstEditModel::NextInputPosition(int start) const
{
    for (int i = std::max(start, 0); i < static_cast<int>(m_positionMask.size()); ++i)
        if (isMaskChar(m_positionMask[i]))
            return i;
    return start;
}

// Tells whether mask character m takes ch at pos and puts the CP932 bytes to store into bytes,
// which count only when the result is true. They may differ from what was typed: full-width forms
// become half-width and '&' turns small letters into capitals.
bool EstEditModel::MaskAccepts(char m, char32_t ch, int pos, std::string& bytes) const
{
    if (m == 'C') {
        if (ch < 32)
            return false;
        bytes = charBytes(ch);
        if (bytes.empty())
            return false;
        // A double-byte character needs two neighbouring 'C' positions. In "CC#" it fits at
        // position 0 but not at 1.
        if (bytes.size() == 2)
            return pos + 1 < static_cast<int>(m_positionMask.size()) && m_positionMask[pos + 1] == 'C';
        return true;
    }
    if (ToHalfWidth(ch, bytes) != 1)
        return false;
    const auto c = static_cast<unsigned char>(bytes[0]);
    switch (m) {
    case '#':
        return isDigit(static_cast<char>(c));
    case '9':
        return isDigit(static_cast<char>(c)) || c == ' ' || c == '+' || c == '-';
    case '&':
        if (c >= 'a' && c <= 'z') {
            bytes[0] = static_cast<char>(c - 'a' + 'A');
            return true;
        }
        // The range 0xA6 to 0xDD is half-width katakana in CP932.
        return isDigit(static_cast<char>(c)) || (c >= 'A' && c <= 'Z') || (c >= 0xA6 && c <= 0xDD);
    default:
        return false;
    }
}

void EstEditModel::MaskRule(char32_t ch)
{
    const int pos = HasSelection() ? SelectionStart() : m_caret;
    if (pos >= static_cast<int>(m_positionMask.size())) {
        if (!HasSelection())
            m_beepPending = true;
        return;
    }
    const char m = m_positionMask[pos];
    if (!isMaskChar(m))
        return;

    // Refusal is assumed from here on, and the flag is cleared only after the text has really
    // changed.
    m_beepPending = true;
    std::string bytes;
    if (!MaskAccepts(m, ch, pos, bytes)) {
        if (ch == '\r' || ch == '\t')
            m_beepPending = false;
        return;
    }
    const int savedMode = m_insertMode;
    int at = pos;
    if (HasSelection()) {
        // The range includes its last byte, hence the - 1. Afterwards the caret stands at the
        // start of the range, and that is where the character goes.
        DeleteMaskRange(SelectionStart(), SelectionEnd() - 1);
        at = m_caret;
        m_insertMode = 1; // what replaces a selection goes in front of what follows it
    }
    const std::string result = InsertMaskChars(cp932::toUtf8(bytes), at);
    if (!result.empty()) {
        m_text = cp932::fromUtf8(result);
        // Steps over literals: in "##-##" the caret goes from the second digit straight to
        // position 3.
        SetCaret(NextInputPosition(at + static_cast<int>(bytes.size())));
        m_beepPending = false;
        NotifyTextChanged();
    }
    m_insertMode = savedMode;
}

// Works on the group from pos up to the next literal, so literals and other groups never move. It
// returns the complete new text, or an empty string when refused, and leaves m_text to the caller.
// Empty chars mean deletion: the group's first character goes, the rest moves left and a
// placeholder fills the end, so "12-34" at 0 becomes "2_-34".
std::string EstEditModel::InsertMaskChars(std::string_view chars, int pos)
{
    if (m_rules.readOnly || pos < 0 || pos > TextLength())
        return {};
    const std::string add = cp932::fromUtf8(chars);
    int end = pos;
    while (end < static_cast<int>(m_positionMask.size()) && m_positionMask[end] != ' ')
        ++end;
    if (end >= static_cast<int>(m_positionMask.size()))
        end = TextLength();
    const int g = std::clamp(end - pos, 0, TextLength() - pos);
    std::string group = m_text.substr(pos, g);

    auto isFree = [&](char c) { return c == m_rules.placeholder || c == ' '; };
    if (m_insertMode == 1 && !add.empty()) {
        const int need = static_cast<int>(add.size());
        // Inserting pushes the group to the right, so its last bytes must be padding. "12__" takes
        // a 9 at the front and becomes "912_"; a full group refuses.
        bool free = static_cast<int>(group.size()) >= need;
        for (int k = 1; free && k <= need; ++k)
            free = isFree(group[group.size() - k]);
        if (!free) {
            m_beepPending = true;
            return {};
        }
        group = add + group;
    } else {
        // Overwriting drops the character at pos first. If a double-byte one replaces a
        // single-byte one, the group is a byte too long and the cut below takes that from its end.
        if (!group.empty())
            group.erase(0, isLead(group, 0) && group.size() > 1 ? 2 : 1);
        group = add + group;
    }
    group = cp932::fromUtf8(LeftMbcs(cp932::toUtf8(group), g));
    // Pad after the cut, so that a double-byte character cut at the end cannot shift the literals.
    if (static_cast<int>(group.size()) < g)
        group.append(g - group.size(), m_rules.placeholder);
    return cp932::toUtf8(m_text.substr(0, pos) + group + m_text.substr(pos + g));
}

// Takes the end of a group, exclusive, and returns where its trailing padding begins: 2 for "12__"
// with end 4. An untouched group gives its start, a full one gives end. Typed blanks at the end
// count as padding too.
int EstEditModel::MaskPaddingStart(int end) const
{
    int start = end;
    while (IsInputPosition(start - 1))
        --start;
    const auto isFree = [&](int at) {
        if (at >= TextLength())
            return true;
        return m_text[static_cast<std::size_t>(at)] == m_rules.placeholder ||
               m_text[static_cast<std::size_t>(at)] == ' ';
    };
    int padding = end;
    while (padding > start && isFree(padding - 1))
        --padding;
    return padding;
}

// Keeps a click out of the padding, so that typing continues without a gap. In "1_-__" a click at
// 2 goes to 1 and a click at 4 goes to 3. Clicks within the typed part stay where they are.
int EstEditModel::MaskCaretForClick(int pos) const
{
    const int size = static_cast<int>(m_positionMask.size());
    if (m_rules.inputType != EditInputType::Mask || size == 0)
        return pos;
    pos = std::clamp(pos, 0, size);
    // The group the click lands in, or the one it follows (on its closing literal or the end).
    int end = pos;
    if (IsInputPosition(pos)) {
        while (IsInputPosition(end))
            ++end;
    } else if (!IsInputPosition(pos - 1)) {
        return NextInputPosition(pos);
    }
    const int padding = MaskPaddingStart(end);
    if (padding < end)
        return pos >= padding ? padding : pos;
    // A full group: a click after it goes on to the next group, where typing is taken.
    return pos == end && end < size ? NextInputPosition(end) : pos;
}

// Corrects the caret after a movement key from one position to another. It differs from a click in
// that it must get past padding and literals, or the caret would be sent back to where it came
// from. In "1_-23", moving right from 1 to 2 ends at 3, and moving left from 3 to 2 ends at 1.
int EstEditModel::MaskCaretForKey(int from, int to) const
{
    const int size = static_cast<int>(m_positionMask.size());
    if (m_rules.inputType != EditInputType::Mask || size == 0)
        return to;
    to = std::clamp(to, 0, size);
    // The end of what was typed in the group before position at (the first input position when no
    // group comes before it).
    const auto typedEndBefore = [&](int at) {
        int end = at;
        while (end > 0 && !IsInputPosition(end - 1))
            --end;
        return end == 0 ? NextInputPosition(at) : MaskPaddingStart(end);
    };
    if (to < from) // moved back: onto a literal, to the typing before it
        return IsInputPosition(to) ? MaskCaretForClick(to) : typedEndBefore(to);
    const int at = MaskCaretForClick(to);
    if (at < to) {
        // Moved on into the padding: on to the next group, where typing goes on.
        int end = at;
        while (IsInputPosition(end))
            ++end;
        const int next = NextInputPosition(end);
        return IsInputPosition(next) ? next : at;
    }
    // No group follows (the end, or the literals that close the field): after the last typing.
    return IsInputPosition(at) ? at : typedEndBefore(at);
}

// Deletes the input positions from first to last, both included, group by group and leaves the
// literals. From "12-34" the range 1 to 3 leaves "1_-4_": each group closes up on its own.
void EstEditModel::DeleteMaskRange(int first, int last)
{
    // The selection has to be gone before MaskDeleteRule runs, because with a selection that rule
    // calls this method again.
    SetCaret(SelectionStart());
    const int size = static_cast<int>(m_positionMask.size());
    int i = std::max(first, 0);
    while (i <= last && i < size) {
        int p = i;
        while (p <= last && p < size && !IsInputPosition(p))
            ++p;
        if (p > last || p >= size)
            break;
        int e = p;
        while (e + 1 <= last && IsInputPosition(e + 1))
            ++e;
        // Characters are counted before the first deletion, since each deletion moves the rest of
        // the group to the left and changes what stands at these positions.
        int count = 0;
        for (int k = p; k <= e && k < TextLength(); k += CharLengthAt(k))
            ++count;
        SetCaret(p);
        // Single deletions stay silent and the group is reported once. The earlier state is put
        // back rather than true, because ClearSelection switches reports off around the whole
        // range.
        const bool notify = m_changeNotification;
        m_changeNotification = false;
        for (int k = 0; k < count; ++k) {
            SetCaret(p);
            MaskDeleteRule();
        }
        m_changeNotification = notify;
        NotifyTextChanged();
        i = e + 1;
    }
    SetCaret(first);
}

EstEditModel::DeleteRule EstEditModel::RunDeleteRule(unsigned modifiers)
{
    if (m_rules.inputType == EditInputType::Mask)
        return MaskDeleteRule() ? DeleteRule::Handled : DeleteRule::NotHandled;
    if (m_rules.inputType == EditInputType::Numeric && m_rules.alignment == 2 &&
        (modifiers & (vk::kModShift | vk::kModCtrl | vk::kModAlt)) == 0)
        return DeleteRule::AsBackspace;
    return DeleteRule::NotHandled;
}

// True also on a literal, where nothing is deleted: the default deletion must not run there, as it
// would take the literal out of the text.
bool EstEditModel::MaskDeleteRule()
{
    if (HasSelection()) {
        DeleteMaskRange(SelectionStart(), SelectionEnd() - 1);
        return true;
    }
    const int pos = m_caret;
    if (pos >= static_cast<int>(m_positionMask.size())) {
        m_beepPending = true;
        return false;
    }
    if (IsInputPosition(pos)) {
        const std::string result = InsertMaskChars({}, pos);
        if (!result.empty())
            m_text = cp932::fromUtf8(result);
        SetCaret(NextInputPosition(pos));
        NotifyTextChanged();
    }
    return true;
}

// A caret behind literals steps back over them and deletes in the same key press: with "12-34" and
// the caret at 3, the 2 goes and "1_-34" is left with the caret at 1. The beep set first stays
// unless a deletion is carried out.
bool EstEditModel::MaskBackspaceRule()
{
    m_beepPending = true;
    int caret = m_caret;
    if (caret > 0 && caret <= static_cast<int>(m_positionMask.size()) && m_positionMask[caret - 1] == ' ') {
        int q = caret - 1;
        while (q >= 0 && !IsInputPosition(q))
            --q;
        if (q >= 0)
            caret = q + 1;
    }
    if (caret <= 0)
        return false;
    const int del = Snap(caret - 1);
    if (del >= static_cast<int>(m_positionMask.size()))
        return false;
    if (IsInputPosition(del)) {
        const std::string result = InsertMaskChars({}, del);
        if (!result.empty())
            m_text = cp932::fromUtf8(result);
        SetCaret(del);
        m_beepPending = false;
        NotifyTextChanged();
    } else {
        SetCaret(caret);
    }
    return true;
}

// --- Text access --------------------------------------------------------------------------------

int EstEditModel::SetText(std::string_view utf8)
{
    // Numeric text is formatted unless the field has the focus, mask text is fitted into the
    // template, and text and formula are cut to the maximum length in bytes.
    switch (m_rules.inputType) {
    case EditInputType::Mask: {
        const std::u32string given = utf8::decode(utf8);
        std::size_t g = 0;
        std::string out;
        const int size = static_cast<int>(m_displayTemplate.size());
        for (int p = 0; p < size;) {
            const int n =
                cp932::isLeadByte(static_cast<unsigned char>(m_displayTemplate[p])) && p + 1 < size ? 2 : 1;
            if (!IsInputPosition(p)) {
                // A line break of GetText stands for the end of a group: it is used up at the literal.
                if (g < given.size() && given[g] == U'\r')
                    ++g;
                out.append(m_displayTemplate, p, n);
                p += n;
                continue;
            }
            std::string bytes;
            // A refused character is not used up: the position shows its placeholder and the same
            // character is tried at the next one. In "##-##", "1" followed by a line break and
            // "34" gives "1_-34", the break being used up at the literal.
            if (g < given.size() && MaskAccepts(m_positionMask[p], given[g], p, bytes)) {
                out += bytes;
                ++g;
                p += static_cast<int>(bytes.size());
            } else {
                out += m_displayTemplate[p];
                ++p;
            }
        }
        // Assigned directly and without a notification, unlike text and numeric fields, which
        // report a change through ChangeText.
        m_text = out;
        SetCaret(TextLength());
        break;
    }
    case EditInputType::Numeric:
        if (m_focused) {
            SetWindowText(utf8);
        } else {
            std::string t = FormatNumber(utf8, -1, m_rules.decimals, Threshold(),
                                         kFormatPadZeroDecimals | kFormatSeparators);
            if (!m_rules.separators)
                t = RemoveSeparators(t);
            SetWindowText(t);
        }
        break;
    case EditInputType::Text:
    case EditInputType::Formula:
        if (m_rules.maxLength > 0)
            SetWindowText(LeftMbcs(utf8, m_rules.maxLength));
        else
            SetWindowText(utf8);
        break;
    }
    return 1;
}

std::string EstEditModel::GetText(int from, int to) const
{
    // Numeric fields ignore the range and always give the whole number without commas.
    if (m_rules.inputType == EditInputType::Numeric)
        return RemoveSeparators(WindowText());
    from = static_cast<short>(from); // read as a 16-bit value, as the field always has
    if (from < 0)
        from = 0;
    const int last = TextLength() - 1;
    if (to < 0 || to > last)
        to = last;
    // Only input positions are returned, padding included, with one carriage return where literals
    // separate two groups: "12-34" gives "12", a return and "34". Literals before the first group
    // or after the last add nothing.
    if (m_rules.inputType == EditInputType::Mask) {
        std::string out;
        bool taken = false;
        bool literalSince = false;
        for (int i = Snap(from); i <= to && i < TextLength();) {
            const int n = CharLengthAt(i);
            if (IsInputPosition(i)) {
                if (taken && literalSince)
                    out += '\r';
                out.append(m_text, i, n);
                taken = true;
                literalSince = false;
            } else {
                literalSince = true;
            }
            i += n;
        }
        return cp932::toUtf8(out);
    }
    // Also covers the empty text, where the last position is -1.
    if (from > to)
        return {};
    return MidMbcs(WindowText(), from, to - from + 1);
}

void EstEditModel::NotifyTextChanged()
{
    if (m_changeNotification)
        m_host->EditTextChanged(GetText(0, -1));
}

// --- Typing, clipboard texts, undo --------------------------------------------------------------

void EstEditModel::TypeText(std::string_view utf8, int insertMode)
{
    // Characters run through Char as if typed, so all input rules apply. A flag left by a
    // swallowed key would block them and is lifted for the duration.
    const bool ignore = m_ignoreChars;
    m_ignoreChars = false;
    for (char32_t ch : utf8::decode(utf8)) {
        m_insertMode = insertMode;
        Char(ch, 0);
    }
    m_ignoreChars = ignore;
    m_insertMode = 0;
    // Calls the host directly, so the final text is reported even while notifications are switched
    // off.
    m_host->EditTextChanged(GetText(0, -1));
}

void EstEditModel::PasteText(std::string_view utf8)
{
    // Remembered because TypeText leaves the field in overwrite mode.
    const int mode = m_insertMode;
    // Silences the report for each character; the direct call at the end of TypeText still gives
    // the host the finished text.
    m_changeNotification = false;
    m_ignoreChars = false;
    TypeText(utf8, 1);
    NotifyTextChanged();
    m_changeNotification = true;
    m_insertMode = mode;
}

void EstEditModel::DefaultPaste(std::string_view utf8)
{
    if (m_rules.readOnly)
        return;
    // Only the first line is pasted, since the field holds one line.
    const std::size_t lineEnd = utf8.find_first_of("\r\n");
    std::string bytes;
    for (char32_t ch : utf8::decode(utf8.substr(0, lineEnd))) {
        const std::string b = charBytes(ch);
        if (b.empty())
            m_beepPending = true;
        else
            bytes += b;
    }
    const int limit = TypeLimit();
    if (limit >= 0) {
        // The selection counts as free room. With limit 5 and "bc" selected in "abcd", 2 bytes
        // stay and 3 are free, so "WXYZ" is cut to "WXY" with a beep.
        const int room = std::max(limit - (TextLength() - (SelectionEnd() - SelectionStart())), 0);
        if (static_cast<int>(bytes.size()) > room) {
            bytes = cp932::fromUtf8(LeftMbcs(cp932::toUtf8(bytes), room));
            m_beepPending = true;
        }
    }
    ReplaceSelection(bytes);
    FlushBeep();
}

std::string EstEditModel::CopySelectionText() const
{
    if (m_rules.inputType != EditInputType::Mask)
        return SelectedText();
    std::string out;
    // Copies byte by byte without literals or separators, so "12-34" gives "1234". Both bytes of a
    // double-byte character lie on input positions and stay together.
    for (int i = SelectionStart(); i < SelectionEnd(); ++i)
        if (IsInputPosition(i))
            out += m_text[i];
    return cp932::toUtf8(out);
}

void EstEditModel::ClearSelection()
{
    SaveUndoText();
    if (m_rules.inputType != EditInputType::Mask) {
        DefaultClear();
        return;
    }
    // A range over several groups would report once per group; with the reports off, the host
    // hears once, after the last one.
    m_changeNotification = false;
    DeleteMaskRange(SelectionStart(), SelectionEnd() - 1);
    m_changeNotification = true;
    NotifyTextChanged();
}

void EstEditModel::DefaultClear()
{
    if (m_rules.readOnly || !HasSelection())
        return;
    ReplaceSelection({});
}

void EstEditModel::SaveUndoText()
{
    m_savedText = m_text;
    m_ownUndo = true;
    m_undone = false;
}

bool EstEditModel::Undo()
{
    if (!m_ownUndo)
        return false;
    // Current and saved text change places, so a second Undo brings back what the first one took
    // away.
    std::string text = m_savedText;
    m_savedText = m_text;
    const int end = static_cast<int>(text.size());
    ChangeText(std::move(text), end);
    m_undone = true;
    m_undoneText = m_text;
    return true;
}

// False right after Undo, although the texts differ, until the text changes again. Without the
// comparison to the undone text, the swapped text would pass for typing.
bool EstEditModel::HasTypingToUndo() const
{
    return m_ownUndo && m_text != m_savedText && !(m_undone && m_text == m_undoneText);
}

void EstEditModel::ClearUndo()
{
    m_ownUndo = false;
    m_undone = false;
    // Forgetting the last key makes the next Delete or Backspace save a new undo text, even in the
    // middle of a run.
    m_lastKey = 0;
}
