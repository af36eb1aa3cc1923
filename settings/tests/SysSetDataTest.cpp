/*
 * Checks the settings' data types by themselves, without a profile: which texts a clear empties,
 * how caption rows cut their text, and how the print parameters are laid out as bytes. Text limits
 * count CP932 bytes, where a kanji takes two and a half-width kana one, although the strings are
 * held as UTF-8. A cut falls between characters, so a row may end one byte short of its limit.
 */
#include "settings/SysSetData.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

TEST(SysSetData, ClearEstSettingsTextsEmptiesOnlyItsTexts)
{
    settings::SysSetData s;
    s.DefaultPath = "/a";
    s.DefaultMatPath = "/b";
    s.DefCorpName = "会社";
    s.Est.WorkPath = "/w.QV1";
    s.Est.Code = "C1";
    s.Est.Name = "見積";
    s.Est.CorpName = "会社";
    s.Est.SRound[7].St = "1";
    s.Est.TRound[0].Ed = "2";
    s.Est.TaxSetStr1 = "税";
    s.Est.Caption[3] = "数量";
    s.Est.RealPath = "/r.QV1";
    // Kept to compare the fields that the clear must leave alone.
    const settings::SysSetData before = s;

    settings::ClearEstSettingsTexts(&s);
    for (const std::string* t :
         {&s.DefaultPath, &s.DefaultMatPath, &s.Est.Nengo.EraName, &s.Est.WorkPath, &s.Est.Code, &s.Est.Name,
          &s.Est.SRound[7].St, &s.Est.TRound[0].Ed, &s.Est.CorpName, &s.Est.DefFormGrpName, &s.Est.PageStr})
        EXPECT_TRUE(t->empty());
    EXPECT_EQ(s.Est.TaxSetStr1, "税");
    EXPECT_EQ(s.Est.KoumokuSetName, before.Est.KoumokuSetName);
    EXPECT_EQ(s.Est.Caption, before.Est.Caption);
    EXPECT_EQ(s.Est.RealPath, "/r.QV1");
    EXPECT_EQ(s.DefCorpName, "会社");
    EXPECT_EQ(s.Est.UchiwakeStr, before.Est.UchiwakeStr);

    settings::SysSetData& alias = s;
    // Assigning an object to itself through a reference must not lose its texts.
    s = alias;
    EXPECT_EQ(s.Est.TaxSetStr1, "税");
}

TEST(SysSetData, CaptionRowsNeverExceedTheirBytes)
{
    struct Case
    {
        std::string text;
        std::string row24;
        std::string row9;
    };
    // A 24-byte row holds 12 kanji. A 9-byte row holds 4, as a fifth would end at byte 10; with a
    // leading "a" the same 4 fill it exactly.
    const Case cases[] = {
        {"一二三四五六七八九十一二三", "一二三四五六七八九十一二", "一二三四"},
        {"a一二三四五六七八九十一二", "a一二三四五六七八九十一", "a一二三四"},
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈ", "ｱｲｳｴｵｶｷｸｹ"},
        {"short", "short", "short"},
    };
    for (const Case& c : cases) {
        settings::PrintTextRow p;
        p.Text = c.text;
        settings::LineNoRow l;
        l.Text = c.text;
        EXPECT_EQ(p.Text.str(), c.row24);
        EXPECT_EQ(l.Text.str(), c.row9);
        EXPECT_LE(platform::cp932::byteLength(p.Text.str()), 24u);
        EXPECT_LE(platform::cp932::byteLength(l.Text.str()), 9u);
    }
    // The default captions fit as given.
    EXPECT_EQ(settings::EstSetData().UchiwakeStr[0].Text.str(), settings::kUchiwakeDefaults[0].Text);
    EXPECT_EQ(settings::EstSetData().TotalStr[14].Text.str(), settings::kTotalDefaults[14].Text);
}

TEST(PrtParamData, BlockLayoutRoundTrips)
{
    settings::PrtParamData p;
    p.PrtArea = 1;
    p.PrtType = 3;
    p.PageNo = -32767;
    p.EdPage = 32767;
    p.Discount = "１２３,４５６,７８９"; // 22 CP932 bytes, cut to 15 without splitting
    p.Reserved = 0x01020304;
    p.HyosiMode = -1;
    p.HideMask = 0x800;
    const auto bytes = p.ToBytes();
    EXPECT_EQ(bytes[16], 3);
    // Integers are stored low byte first: 0x01020304 puts 4 at 104 and 1 at 107, and 0x800 puts
    // its 8 in the second byte, 129.
    EXPECT_EQ(bytes[104], 4);
    EXPECT_EQ(bytes[107], 1);
    EXPECT_EQ(bytes[124], 0xFF);
    EXPECT_EQ(bytes[127], 0xFF);
    EXPECT_EQ(bytes[129], 0x08);
    EXPECT_EQ(bytes[68], 0x82); // "１" in CP932
    EXPECT_EQ(bytes[82], 0);    // 14 bytes of text, then zeros
    EXPECT_EQ(bytes[83], 0);

    settings::PrtParamData q;
    q.FromBytes(bytes.data(), bytes.size());
    p.Discount = "１２３,４５６,"; // what fits in 15 bytes
    EXPECT_EQ(q, p);

    settings::PrtParamData shortRead;
    shortRead.HideMask = 7;
    // These 20 bytes reach past PrtType at 16 but not to HideMask at 128, so HideMask keeps the 7
    // set before the call.
    shortRead.FromBytes(bytes.data(), 20); // an older, shorter block
    EXPECT_EQ(shortRead.PrtType, 3);
    EXPECT_EQ(shortRead.HideMask, 7);
}
