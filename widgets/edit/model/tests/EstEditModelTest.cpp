// The input field model: the character rules by input type, mask editing, modes, undo and text access.
#include "widgets/edit/model/EstEditModel.h"

#include "widgets/edit/model/VirtualKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the input field model without a window: the tests choose an input type, set text and
// caret, send keys and characters, and compare the shown text, caret, beep count and what the host
// was told. The recording host appends its calls to lists in order, so a test looks at the last
// entry or clears a list before the step it measures. Typing goes through typeKeys and pressKey,
// because the model expects a key-down before the character it makes. The insert mode shared
// between fields is program-wide, so the fixture sets it again before a test runs.
struct RecordingHost : EstEditModelHost
{
    std::vector<std::string> changes;
    std::vector<int> shownModes;
    std::vector<unsigned> chars;
    std::vector<unsigned> controlChars;
    // Zero matches none of the keys sent here, so keys pass until a test names one to swallow.
    unsigned swallowKey = 0;
    // -1 leaves the field's own mode alone; another value replaces it as soon as the field reports
    // its mode.
    int modeAnswer = -1;

    bool EditKeyDown(unsigned key) override { return key != swallowKey; }
    // The hook runs before the input rules, so characters that insert nothing are recorded too.
    void EditChar(unsigned ch, unsigned) override { chars.push_back(ch); }
    void EditTextChanged(const std::string& text) override { changes.push_back(text); }
    int EditShowMode(int mode) override
    {
        shownModes.push_back(mode);
        return modeAnswer;
    }
    void EditControlChar(unsigned ch) override { controlChars.push_back(ch); }
};

// Types each character as a key press of the input method followed by its character.
void typeKeys(EstEditModel& m, std::u32string_view text)
{
    for (char32_t ch : text) {
        // A new model ignores characters until a key-down has let them through, so Char alone
        // would not do.
        m.KeyDown(vk::kProcessKey, 0);
        m.Char(ch);
    }
}

void pressKey(EstEditModel& m, unsigned key, unsigned modifiers = 0)
{
    m.KeyDown(key, modifiers);
    // Backspace takes effect when its character 8 arrives, while Delete is finished inside KeyDown
    // and makes no character.
    if (key == vk::kBack)
        m.Char(8, modifiers);
}

// Takes 14 positions, since each kanji counts as two: year 0-3, 年 4-5, month 6-7, 月 8-9, day
// 10-11, 日 12-13. The caret numbers in the date cases follow from this layout.
const std::string kDate = "9999年99月99日";

class EditModelTest : public ::testing::Test
{
protected:
    // The shared mode is static and outlives a field, so a test that ends in overwrite mode would
    // otherwise affect the next one.
    void SetUp() override { EstEditModel::SetSharedInsertMode(1); }
    // Declared before the model, which keeps a pointer to it without owning it; members are
    // destroyed in reverse order, so the host outlives the model.
    RecordingHost host;
    EstEditModel m{&host};
};

TEST_F(EditModelTest, UnconfiguredFieldIsPlainTextFieldInInsertMode)
{
    EXPECT_EQ(m.GetInputType(), EditInputType::Text);
    EXPECT_EQ(m.Rules().alignment, 0);
    EXPECT_TRUE(m.Rules().clientEdge);
    EXPECT_FALSE(m.Rules().multiLine);
    EXPECT_EQ(m.Rules().maxLength, -1);
    EXPECT_EQ(m.InsertMode(), 1);
    // A length of -1 is replaced by the number of mask positions, here ten, which also becomes the
    // characters per line.
    m.SetMaskInput(-1, "9999999999", ' ');
    EXPECT_EQ(m.Rules().maxLength, 10);
    EXPECT_EQ(m.Rules().lineChars, 10);
    m.SetNumericInput(13, 2, 1, true, true);
    EXPECT_EQ(m.Rules().alignment, 2);
    // Two decimals and the point take three of the 13 positions, which leaves ten integer digits,
    // as in 1,234,567,890.
    EXPECT_EQ(m.FitCharsPerLine(), 16); // 13 + three separators
    m.SetNumericInput(12, 0, 0, true, true);
    EXPECT_EQ(m.FitCharsPerLine(), 15); // 999,999,999,999
    m.Rules().formatOnLeave = false;
    m.ResetInputRules();
    EXPECT_EQ(m.GetInputType(), EditInputType::Text);
    EXPECT_FALSE(m.Rules().formatOnLeave); // not reset
}

struct NumericCase
{
    const char* name;
    int maxLen;
    int decimals;
    const char* text;
    // With an anchor of -1 no selection is set, and the caret stays at the end, where
    // SetWindowText leaves it.
    int anchor, caret; // -1: caret at the end
    std::u32string typed;
    const char* expected;
    int expectedCaret; // -1: not checked
    int beeps;
};

TEST_F(EditModelTest, NumericInputTable)
{
    // Length 8 with two decimals keeps three positions for the point and decimals, so the integer
    // part has room for five digits. After "12345" a "6" is therefore refused while "." is taken,
    // and "12345.67" then fills the length. A sign goes to the front wherever the caret is, after
    // any selected text is removed: "123" with the 3 selected becomes "-12", and the caret moves
    // from 2 to 3 with the text.
    const NumericCase cases[] = {
        {"integer part full", 8, 2, "12345", -1, -1, U"6", "12345", -1, 1},
        {"point accepted", 8, 2, "12345", -1, -1, U".", "12345.", -1, 0},
        {"one decimal more", 8, 2, "12345.6", -1, -1, U"7", "12345.67", -1, 0},
        {"length 8 reached", 8, 2, "12345.67", -1, -1, U"8", "12345.67", -1, 1},
        {"integer part may not grow past its room", 8, 2, "12345.6", 0, 0, U"9", "12345.6", 0, 1},
        {"point without decimals", 8, 0, "12", -1, -1, U".", "12", -1, 1},
        {"second point", 8, 2, "1.5", -1, -1, U".", "1.5", -1, 1},
        {"no decimals: whole length", 5, 0, "1234", -1, -1, U"56", "12345", -1, 1},
        {"minus keeps caret after the digits", 8, 0, "123", -1, -1, U"-", "-123", 4, 0},
        {"plus removes the minus", 8, 0, "-123", -1, -1, U"+", "123", 3, 0},
        {"minus on a selected text", 8, 0, "123", 0, 3, U"-", "-", 1, 0},
        {"plus on a selected text", 8, 0, "123", 0, 3, U"+", "", 0, 0},
        {"minus keeps what is not selected", 8, 0, "123", 2, 3, U"-", "-12", 3, 0},
        {"full-width digit", 8, 0, "", -1, -1, U"１２", "12", 2, 0},
        {"full-width letter beeps", 8, 0, "1", -1, -1, U"Ａ", "1", -1, 1},
        {"kanji dropped silently", 8, 0, "1", -1, -1, U"漢", "1", -1, 0},
        {"voiced kana dropped silently", 8, 0, "1", -1, -1, U"ガ", "1", -1, 0},
        {"plain kana beeps", 8, 0, "1", -1, -1, U"カ", "1", -1, 1},
        {"letters beep", 8, 0, "1", -1, -1, U"a,", "1", -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh field per case starts the beep count at zero. It has no host, and beeps are
        // counted all the same.
        EstEditModel f;
        f.SetNumericInput(c.maxLen, c.decimals, 1, false, true);
        // Sets the text past the numeric rules, so a case can start from any content.
        f.SetWindowText(c.text);
        if (c.anchor >= 0)
            f.SetSelection(c.anchor, c.caret);
        typeKeys(f, c.typed);
        EXPECT_EQ(f.WindowText(), c.expected);
        if (c.expectedCaret >= 0) {
            EXPECT_EQ(f.Caret(), c.expectedCaret);
        }
        // A refused character beeps when its half-width form is a single byte, as for Ａ or カ.
        // Characters without such a form (漢) or with a separate sound mark (ガ) are dropped
        // silently.
        EXPECT_EQ(f.BeepCount(), c.beeps);
    }
}

TEST_F(EditModelTest, NumericPasteFiltersAndBeepsOnce)
{
    m.SetNumericInput(10, 0, 0, false, true);
    // Overwrite mode is set first to show that pasting types in insert mode and then puts the
    // field's mode back.
    m.SetInsertMode(0);
    m.PasteText("12a3");
    EXPECT_EQ(m.WindowText(), "123");
    EXPECT_EQ(m.BeepCount(), 1);
    EXPECT_EQ(m.InsertMode(), 0); // kept
    EXPECT_EQ(host.changes.back(), "123");
}

TEST_F(EditModelTest, NumericFormattingFollowsFocus)
{
    m.SetNumericInput(10, 0, 0, true, true);
    m.SetText("1234567");
    EXPECT_EQ(m.WindowText(), "1,234,567");
    // Reading the text strips the separators, so callers get the plain number whether or not the
    // field is formatted.
    EXPECT_EQ(m.GetText(), "1234567");
    m.FocusGained();
    EXPECT_EQ(m.WindowText(), "1234567");
    EXPECT_EQ(m.SelectionStart(), 0);
    EXPECT_EQ(m.SelectionEnd(), 7);
    m.SetText("89"); // while focused the text is set unchanged
    EXPECT_EQ(m.WindowText(), "89");
    m.FocusLost();
    EXPECT_EQ(m.WindowText(), "89");

    EstEditModel noSeparators;
    noSeparators.SetNumericInput(10, 0, 0, false, true);
    noSeparators.SetText("1234567");
    EXPECT_EQ(noSeparators.WindowText(), "1234567");

    EstEditModel decimals;
    decimals.SetNumericInput(10, 2, 1, true, true);
    decimals.FocusGained();
    // Unlike SetText, this does no formatting, so the separator and the padded decimal seen below
    // come from losing the focus.
    decimals.SetWindowText("1234.5");
    decimals.FocusLost();
    EXPECT_EQ(decimals.WindowText(), "1,234.50");
    decimals.SetText("");
    // Empty input stays empty and is not turned into a formatted zero.
    EXPECT_EQ(decimals.WindowText(), "");
}

TEST_F(EditModelTest, RoundingIndexIsTheEstimatesRoundingMode)
{
    // Callers pass the estimate's rounding mode: 0 truncates, 1 rounds half up, 2 rounds up.
    struct Case
    {
        int index;
        const char* typed;
        const char* shown;
    };
    // Rounding works on the size of the number, not its direction on the number line: mode 2 takes
    // -12.1 to -13, away from zero. A fraction of zero does not round up, so 12.0 stays 12.
    const Case cases[] = {
        {0, "12.3", "12"}, {0, "12.9", "12"}, {1, "12.4", "12"},   {1, "12.5", "13"},
        {2, "12.1", "13"}, {2, "12.0", "12"}, {2, "-12.1", "-13"},
    };
    for (const Case& c : cases) {
        EstEditModel field;
        field.SetNumericInput(10, 0, c.index, false, true);
        // The value is set and not typed, because a field without decimals refuses the point as a
        // keystroke. The field has no focus, so SetText rounds at once.
        field.SetText(c.typed);
        EXPECT_EQ(field.WindowText(), c.shown) << c.index << " " << c.typed;
    }
}

TEST_F(EditModelTest, NumericDeleteWorksAsBackspace)
{
    m.SetNumericInput(10, 0, 0, false, true);
    m.SetWindowText("123");
    m.SetCaret(1);
    pressKey(m, vk::kDelete);
    EXPECT_EQ(m.WindowText(), "23");
    // With the caret between 2 and 3 the two rules differ: working as Backspace would leave "3",
    // the plain Delete leaves "2".
    m.SetCaret(1);
    pressKey(m, vk::kDelete, vk::kModShift); // with a modifier: the plain Delete
    EXPECT_EQ(m.WindowText(), "2");
}

TEST_F(EditModelTest, FormulaAcceptsOnlyFormulaCharacters)
{
    m.SetFormulaInput(true);
    typeKeys(m, U"(1+2)*3/4-5.6^2=");
    EXPECT_EQ(m.WindowText(), "(1+2)*3/4-5.6^2=");
    EXPECT_EQ(m.BeepCount(), 0);
    // The comma and the letter are refused with a beep each, while the full-width bracket is
    // converted to "(" and accepted.
    typeKeys(m, U",a（");
    EXPECT_EQ(m.WindowText(), "(1+2)*3/4-5.6^2=(");
    EXPECT_EQ(m.BeepCount(), 2);
    EXPECT_TRUE(host.changes.empty()); // formula fields report no changes
}

TEST_F(EditModelTest, TextInputOverwriteAndByteLimit)
{
    m.SetWindowText("abc");
    m.SetCaret(1);
    m.SetInsertMode(0);
    typeKeys(m, U"X");
    EXPECT_EQ(m.WindowText(), "aXc");
    EXPECT_EQ(m.Caret(), 2);
    typeKeys(m, U"あ"); // overwrites the one-byte "c" with two bytes
    EXPECT_EQ(m.WindowText(), "aXあ");
    EXPECT_EQ(m.Caret(), 4);

    EstEditModel limited;
    limited.Rules().maxLength = 10;
    limited.SetWindowText("123456789");
    // Nine bytes are in use and あ needs two, so it is refused whole and not cut in half; the
    // single-byte "0" still fits.
    typeKeys(limited, U"あ"); // would take 11 bytes
    EXPECT_EQ(limited.WindowText(), "123456789");
    EXPECT_EQ(limited.BeepCount(), 1);
    typeKeys(limited, U"0");
    EXPECT_EQ(limited.WindowText(), "1234567890");
    limited.SetWindowText("12345678");
    typeKeys(limited, U"あ");
    EXPECT_EQ(limited.WindowText(), "12345678あ");
    typeKeys(limited, U"😀"); // no CP932 form: refused
    EXPECT_EQ(limited.BeepCount(), 2);

    // SetText cuts to the maximum length without splitting a character.
    limited.SetText("123456789あ");
    EXPECT_EQ(limited.WindowText(), "123456789");
    // Both ends are inclusive positions: 2, 3 and 4 hold "345".
    EXPECT_EQ(limited.GetText(2, 4), "345");
}

TEST_F(EditModelTest, MaskDateTypingTextAccessAndCopy)
{
    m.SetMaskInput(-1, kDate, ' ');
    EXPECT_EQ(m.Rules().maxLength, 14);
    EXPECT_EQ(m.WindowText(), "    年  月  日");
    // Literals appear as blanks in the position mask, two for each kanji, so its indexes match
    // caret positions.
    EXPECT_EQ(m.PositionMask(), "9999  99  99  ");
    m.SetCaret(0);
    typeKeys(m, U"2024");
    EXPECT_EQ(m.Caret(), 6); // jumped over 年
    // The month fills positions 6-7, the caret then jumps over 月 at 8-9, and the day goes to
    // 10-11.
    typeKeys(m, U"1213");
    EXPECT_EQ(m.WindowText(), "2024年12月13日");
    // Groups are joined by a carriage return here, whereas the copied text below holds the same
    // digits without any break.
    EXPECT_EQ(m.GetText(), "2024\r12\r13");
    EXPECT_EQ(host.changes.back(), "2024\r12\r13");
    EXPECT_EQ(m.BeepCount(), 0);
    m.SelectAll();
    EXPECT_EQ(m.CopySelectionText(), "20241213");

    // The character is checked before the selection is deleted; otherwise a refused key would
    // empty the mask.
    typeKeys(m, U"x"); // a selection and a refused character: nothing changes
    EXPECT_EQ(m.WindowText(), "2024年12月13日");

    EstEditModel other;
    other.SetMaskInput(-1, kDate, ' ');
    // Unbroken text fills the input positions in order and steps over the literals.
    other.SetText("20241213");
    EXPECT_EQ(other.WindowText(), "2024年12月13日");
    other.SetText(m.GetText()); // the group breaks of GetText come back to their groups
    EXPECT_EQ(other.WindowText(), "2024年12月13日");
    // A break ends the group early: "1" stays alone in the year and "2" starts the month at
    // position 6.
    other.SetText("1\r2");
    EXPECT_EQ(other.WindowText(), "1   年2 月  日");
    // Unfilled positions come back as blanks, so the groups keep their widths of four, two and
    // two.
    EXPECT_EQ(other.GetText(), "1   \r2 \r  ");
    EXPECT_EQ(other.GetText(6, 7), "2 ");
}

struct MaskCase
{
    const char* name;
    const char* tmpl;
    const char* text;
    int caret;
    int mode;
    std::u32string typed; // U"\b" Backspace, U"\x7f" Delete key
    const char* expected;
    int expectedCaret;
    int beeps;
};

TEST_F(EditModelTest, MaskEditingTable)
{
    // Insert mode needs a free position at the end of the group: "202 " takes a 1 in front and
    // becomes "1202", while a full "2024" refuses it. Backspace at 6 steps back over 年 and deletes
    // position 3. Deleting shifts the rest of its own group left and leaves other groups alone:
    // position 1 of "2024" gives "224 ". A double-byte character needs two free positions, so C
    // refuses あ at position 5 of six. In "\\99" the backslash makes the first 9 a literal, so the
    // mask has two positions and typing starts at 1.
    const MaskCase cases[] = {
        {"full group refuses in insert mode", "9999年99月99日", "2024年12月13日", 0, 1, U"1",
         "2024年12月13日", 0, 1},
        {"free end: the group shifts right", "9999年99月99日", "202 年12月13日", 0, 1, U"1", "1202年12月13日",
         1, 0},
        {"overwrite replaces", "9999年99月99日", "2024年12月13日", 0, 0, U"9", "9024年12月13日", 1, 0},
        {"9 takes space, sign and full-width digit", "9999", "    ", 0, 1, U"-+ ７", "-+ 7", 4, 0},
        {"# refuses a space", "####", "    ", 0, 1, U" ", "    ", 0, 1},
        {"refused Enter does not beep", "####", "    ", 0, 1, U"\r", "    ", 0, 0},
        {"& stores upper case", "&&&", "   ", 0, 1, U"aｂ1", "AB1", 3, 0},
        {"& refuses punctuation", "&&&", "   ", 0, 1, U"-", "   ", 0, 1},
        {"C takes a double-byte character in two", "CCCCCC", "      ", 0, 1, U"あb", "あb   ", 3, 0},
        {"C refuses it at the last position", "CCCCCC", "abcde ", 5, 0, U"あ", "abcde ", 5, 1},
        {"beyond the mask beeps", "99", "12", 2, 1, U"3", "12", 2, 1},
        {"literal escaped", "\\99", "9 ", 1, 1, U"5", "95", 2, 0},
        {"Backspace after a literal", "9999年99月99日", "2024年12月13日", 6, 1, U"\b", "202 年12月13日", 3,
         0},
        {"Backspace inside a group", "9999年99月99日", "2024年12月13日", 8, 1, U"\b", "2024年1 月13日", 7, 0},
        {"Backspace at the start", "9999", "2024", 0, 1, U"\b", "2024", 0, 1},
        {"Delete shifts the group left", "9999年99月99日", "2024年12月13日", 1, 1, U"\x7f", "224 年12月13日",
         1, 0},
        {"Delete in an empty group", "9999年99月99日", "2024年  月13日", 6, 1, U"\x7f", "2024年  月13日", 6,
         0},
        {"Delete on a literal", "9999年99月99日", "2024年12月13日", 4, 1, U"\x7f", "2024年12月13日", 4, 0},
        {"Delete beyond the mask beeps", "99", "12", 2, 1, U"\x7f", "12", 2, 1},
        {"Delete of a double-byte character", "CCCC", "あい", 0, 1, U"\x7f", "い  ", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EstEditModel f;
        f.SetMaskInput(-1, c.tmpl, ' ');
        // The text is given with its literals and bypasses the mask rules, while the mask itself
        // stays in force for the keys that follow.
        f.SetWindowText(c.text);
        f.SetCaret(c.caret);
        for (char32_t ch : c.typed) {
            // Set again before each character, so the case's mode governs its whole input.
            f.SetInsertMode(c.mode);
            if (ch == U'\x7f') {
                pressKey(f, vk::kDelete);
            } else if (ch == U'\b') {
                pressKey(f, vk::kBack);
            } else {
                f.KeyDown(vk::kProcessKey, 0);
                f.Char(ch);
            }
        }
        EXPECT_EQ(f.WindowText(), c.expected);
        EXPECT_EQ(f.Caret(), c.expectedCaret);
        EXPECT_EQ(f.BeepCount(), c.beeps);
    }
}

// A click puts the caret where typing is taken: in the blank padding of a group (or on what closes it)
// at the padding's first position, elsewhere where it landed.
TEST_F(EditModelTest, AClickIntoAMaskGoesWhereTypingIsTaken)
{
    struct Case
    {
        const char* name;
        const char* tmpl;
        const char* text;
        int clicked;
        int caret;
    };
    // Only blanks at the end of a group are padding: "a b " has padding at 3, and a click at 1
    // stays. A click on 年 at 4 belongs to the year before it: "20  " sends the caret to 2, where
    // its padding starts, but a full "2024" passes it on to the month at 6. Clicks inside or after
    // the closing 日 keep their position.
    const Case cases[] = {
        {"empty code field, clicked at its end", "&&&&", "    ", 4, 0},
        {"empty code field, clicked in the middle", "&&&&", "    ", 2, 0},
        {"after the typed part", "&&&&", "X0  ", 3, 2},
        {"right after the typed part", "&&&&", "X0  ", 2, 2},
        {"inside the typed part", "&&&&", "X0  ", 1, 1},
        {"a full group keeps the click", "&&&", "ABC", 1, 1},
        {"after a full last group", "&&&", "ABC", 3, 3},
        {"a blank between characters is no padding", "CCCC", "a b ", 1, 1},
        {"on the literal after a part-filled group", "9999年99月99日", "20  年12月13日", 4, 2},
        {"on the literal after a full group: the next group", "9999年99月99日", "2024年  月13日", 4, 6},
        {"on the closing literal of the last group", "9999年99月99日", "2024年12月1 日", 12, 11},
        {"beyond the end", "9999年99月99日", "2024年12月1 日", 14, 14},
        {"inside a double-byte literal", "9999年99月99日", "2024年12月1 日", 13, 13},
        {"escaped literal first: the first input position", "\\99", "9 ", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstEditModel f;
        f.SetMaskInput(-1, c.tmpl, ' ');
        f.SetWindowText(c.text);
        // The function computes a position and leaves the caret where it is.
        EXPECT_EQ(f.MaskCaretForClick(c.clicked), c.caret);
    }
    EstEditModel text;
    text.SetWindowText("ab  ");
    EXPECT_EQ(text.MaskCaretForClick(4), 4); // only masks move the caret
}

TEST_F(EditModelTest, MaskRangeDeletionKeepsLiterals)
{
    m.SetMaskInput(-1, kDate, '_');
    m.SetText("20241213");
    // The end is exclusive, so positions 0-6 are selected: the year, 年 and the first month digit.
    m.SetSelection(0, 7); // "2024年1"
    // Drops the reports made during setup, so the count below covers the clear alone.
    host.changes.clear();
    m.ClearSelection();
    // The year becomes placeholders, the remaining month digit moves left into position 6, and the
    // day is untouched.
    EXPECT_EQ(m.WindowText(), "____年2_月13日");
    EXPECT_EQ(m.Caret(), 0);
    EXPECT_EQ(host.changes.size(), 1u); // one report for the whole clear
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.WindowText(), "2024年12月13日");

    m.SelectAll();
    m.SetInsertMode(0);
    // The selection is emptied group by group first, then the digit goes to the first position.
    typeKeys(m, U"7"); // replaces the selection; the mode is kept
    EXPECT_EQ(m.WindowText(), "7___年__月__日");
    EXPECT_EQ(m.InsertMode(), 0);
}

// Results are CP932 bytes, not UTF-8: カ is B6, and ガ is the same byte followed by the sound mark
// DE. Hiragana takes the katakana form, so ぱ gives CA DF. A kana such as ヰ, which has no
// half-width form, gives 0 and leaves the output empty.
TEST_F(EditModelTest, HalfWidthConversion)
{
    struct Case
    {
        char32_t ch;
        int result;
        std::string out;
    } const cases[] = {
        {U'1', 1, "1"},         {U'１', 1, "1"},        {U'Ａ', 1, "A"}, {U'　', 1, " "}, {U'カ', 1, "\xB6"},
        {U'ガ', 2, "\xB6\xDE"}, {U'ぱ', 2, "\xCA\xDF"}, {U'漢', 0, ""},  {U'ヰ', 0, ""},  {U'ｱ', 1, "\xB1"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(EstEditModel::ToHalfWidth(c.ch, out), c.result) << static_cast<unsigned>(c.ch);
        EXPECT_EQ(out, c.out) << static_cast<unsigned>(c.ch);
    }
}

TEST_F(EditModelTest, KeyHookSwallowsCharactersButNotInsertOrDelete)
{
    m.SetWindowText("abc");
    m.SetCaret(0);
    host.swallowKey = 'A';
    m.KeyDown('A', 0);
    m.Char(U'a');
    EXPECT_EQ(m.WindowText(), "abc");
    // The swallowed key's character is dropped before the character hook, so the host does not see
    // it either.
    EXPECT_TRUE(host.chars.empty());

    // Insert and Delete act even when the host's hook returns false; only the characters of other
    // keys can be held back this way.
    host.swallowKey = vk::kInsert;
    EXPECT_EQ(m.KeyDown(vk::kInsert, 0), EstEditModel::KeyResult::Handled);
    EXPECT_EQ(m.InsertMode(), 0);
    EXPECT_EQ(host.shownModes.back(), 0);

    host.swallowKey = vk::kDelete;
    m.KeyDown(vk::kDelete, 0);
    EXPECT_EQ(m.WindowText(), "bc");

    m.SetReadOnly(true);
    m.KeyDown(vk::kInsert, 0);
    // A read-only field reports 3 whatever its mode, although the mode underneath still switches.
    EXPECT_EQ(host.shownModes.back(), 3);
    EXPECT_EQ(m.InsertMode(), 1); // still toggles
    // The caret stands before "b", so this would delete it if the field were not read-only.
    m.KeyDown(vk::kDelete, 0);
    typeKeys(m, U"x");
    EXPECT_EQ(m.WindowText(), "bc");
}

TEST_F(EditModelTest, InsertModeFollowsTheUserBetweenFields)
{
    m.FocusGained();
    // A separate step from gaining the focus, so the host's own focus hook can run in between.
    m.TakeSharedInsertMode();
    m.KeyDown(vk::kInsert, 0);
    EXPECT_EQ(m.InsertMode(), 0);
    // Leaving the field stores its overwrite mode as the shared mode, which the next field takes
    // over below.
    m.FocusLost();

    RecordingHost otherHost;
    EstEditModel other(&otherHost);
    other.FocusGained();
    other.TakeSharedInsertMode();
    EXPECT_EQ(other.InsertMode(), 0);
    EXPECT_EQ(otherHost.shownModes.back(), 0);

    // A mode given back by the host replaces the field's mode.
    otherHost.modeAnswer = 1;
    // -1 keeps the current mode 0 and reports it; the host answers 1, which is stored and
    // returned.
    EXPECT_EQ(other.SetEditMode(-1), 1);
    EXPECT_EQ(other.InsertMode(), 1);

    EstEditModel readOnly(&otherHost);
    readOnly.SetReadOnly(true);
    readOnly.ReportCreated();
    EXPECT_EQ(otherHost.shownModes.back(), 3);
}

TEST_F(EditModelTest, OwnUndoSwapsTexts)
{
    m.SetWindowText("x");
    m.SetCaret(1);
    typeKeys(m, U"ab");
    EXPECT_TRUE(m.IsModified());
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.WindowText(), "x");
    // Undo swaps the text with the saved one, so a second call brings the typing back.
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.WindowText(), "xab");

    // A run of deletions is undone as one step.
    m.ClearUndo();
    EXPECT_FALSE(m.CanUndo());
    pressKey(m, vk::kBack);
    pressKey(m, vk::kBack);
    EXPECT_EQ(m.WindowText(), "x");
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.WindowText(), "xab");

    m.ClearUndo();
    EXPECT_FALSE(m.Undo());
}

// The field holds typing of its own to take back only until an undo took it back; more typing, or a
// new saved text, holds some again.
TEST_F(EditModelTest, TypingToUndoIsThereUntilItIsUndone)
{
    m.SetWindowText("x");
    m.SetCaret(1);
    EXPECT_FALSE(m.HasTypingToUndo());
    typeKeys(m, U"ab");
    EXPECT_TRUE(m.HasTypingToUndo());
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.WindowText(), "x");
    EXPECT_FALSE(m.HasTypingToUndo()); // a second undo would type it again: no typing of its own
    EXPECT_TRUE(m.CanUndo());
    // Places the caret after "x" again, so the new typing gives "xc".
    m.SetCaret(1);
    typeKeys(m, U"c");
    EXPECT_TRUE(m.HasTypingToUndo());
    // Drops the saved text but leaves the shown text, so there is still a character for Backspace
    // to delete.
    m.ClearUndo();
    EXPECT_FALSE(m.HasTypingToUndo());
    pressKey(m, vk::kBack); // a deletion is a change of its own too
    EXPECT_EQ(m.WindowText(), "x");
    EXPECT_TRUE(m.HasTypingToUndo());
}

TEST_F(EditModelTest, TypeTextAndControlCharacters)
{
    m.Rules().keepEnter = true;
    m.TypeText("a\rb\tc", 1);
    EXPECT_EQ(m.WindowText(), "abc"); // Enter kept by the field, Tab inserts nothing
    EXPECT_EQ(m.InsertMode(), 0);     // typing leaves the field in overwrite mode
    EXPECT_EQ(host.chars, (std::vector<unsigned>{'a', '\r', 'b', '\t', 'c'}));
    m.SetChangeNotification(false);
    host.changes.clear();
    m.TypeText("d", 1);
    EXPECT_EQ(host.changes, std::vector<std::string>{"abcd"}); // reported although notification is off

    m.KeyDown('V', vk::kModCtrl);
    // The field passes the paste character to its window, which owns the clipboard, and inserts
    // nothing itself.
    m.Char(0x16, vk::kModCtrl);
    EXPECT_EQ(host.controlChars, std::vector<unsigned>{0x16});
    m.KeyDown('A', vk::kModCtrl);
    // Ctrl+A arrives as character 1 and is carried out by the field itself, which selects the
    // whole text.
    m.Char(0x01, vk::kModCtrl);
    EXPECT_EQ(m.SelectedText(), "abcd");

    EstEditModel limited;
    limited.Rules().maxLength = 6;
    limited.SetWindowText("ab");
    // "ab" and "cde" make five bytes; あ would need positions five and six, one more than the limit
    // of 6 allows, so the paste stops before it and beeps.
    limited.DefaultPaste("cdeあい\r\nnext");
    EXPECT_EQ(limited.WindowText(), "abcde"); // the first line, cut to the limit
    EXPECT_EQ(limited.BeepCount(), 1);
}

} // namespace
