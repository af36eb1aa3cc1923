// CFormKoumoku: the record set on table koumoku of Koumoku.mdb, one row per named set of the eight
// detail-column captions.
#pragma once

#include "data/BoundRecordset.h"

#include <array>
#include <string>

// Plain Update (the shared database is no estimate file). Names are looked up with
// "[KoumokuName]=<quoted name>" (single quotes doubled), without regard to case. Database errors
// propagate as DbException.
class CFormKoumoku : public estdata::BoundRecordset
{
public:
    // The set that always exists and can be neither changed nor deleted.
    static constexpr const char* kStandardName = "標準項目(変更削除不可)";
    // Its captions: No., name, 摘要, quantity, unit, unit price, amount, remarks.
    static const std::array<std::string, 8>& StandardCaptions();
    // The longest caption of each column the editor takes (CP932 bytes), and of a set's name.
    static constexpr std::array<int, 8> kCaptionBytes{6, 24, 20, 11, 6, 12, 13, 10};
    static constexpr int kNameBytes = 50;

    explicit CFormKoumoku(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[koumoku]"; }
    // Moves to the set of that name: true when found.
    bool FindName(const std::string& name);
    // The eight captions of the current row, and back.
    std::array<std::string, 8> captions() const;
    void setCaptions(const std::array<std::string, 8>& captions);

    long m_id = 0;
    std::string m_NoStr;
    std::string m_NameStr;
    std::string m_TypeStr;
    std::string m_SuStr;
    std::string m_TanStr;
    std::string m_TankaStr;
    std::string m_KingakuStr;
    std::string m_MemoStr;
    std::string m_KoumokuName;
};
