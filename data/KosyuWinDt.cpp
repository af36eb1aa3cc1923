// CKosyuWinDt: saved window placements of a file.
#include "data/KosyuWinDt.h"

#include "data/JetText.h"
#include "platform/db/DbException.h"

#include <cmath>

// Stores and finds window placements as rows of one table, bound member by member to columns.
// Loading and saving share one search rule, so a saved window is found again under the same node
// id and name, and saving it twice overwrites its row instead of adding a second. The two free
// functions wrap this for callers that hold just a file name: each opens its own set and turns a
// database exception into an empty or false result.
CKosyuWinDt::CKosyuWinDt(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("KosyuID", &m_KosyuID);
    BindLong("w_length", &m_w_length);
    BindLong("w_flags", &m_w_flags);
    BindLong("w_showCmd", &m_w_showCmd);
    BindLong("w_ptMinPosition_x", &m_w_ptMinPosition_x);
    BindLong("w_ptMinPosition_y", &m_w_ptMinPosition_y);
    BindLong("w_ptMaxPosition_x", &m_w_ptMaxPosition_x);
    BindLong("w_ptMaxPosition_y", &m_w_ptMaxPosition_y);
    BindLong("w_rcNormalPosition_left", &m_w_rcNormalPosition_left);
    BindLong("w_rcNormalPosition_top", &m_w_rcNormalPosition_top);
    BindLong("w_rcNormalPosition_right", &m_w_rcNormalPosition_right);
    BindLong("w_rcNormalPosition_bottom", &m_w_rcNormalPosition_bottom);
    BindLong("WindDt1", &m_WindDt1);
    BindText("NameID", &m_NameID);
    RememberDefaults();
}

std::string CKosyuWinDt::placementCriteria(long kosyuId, const std::string& nameId) const
{
    // A cover's row has KosyuID 0 and its name, so a lookup by KosyuID alone would also match it.
    if (nameId.empty())
        return "[KosyuID]=" + std::to_string(kosyuId) + " And ([NameID] Is Null Or [NameID]='')";
    // With a name given, kosyuId plays no part in the search; the quoting keeps a name with an
    // apostrophe from breaking the criteria.
    return "[NameID]=" + estdata::JetQuote(nameId);
}

int CKosyuWinDt::LoadPlacement(long kosyuId, platform::WindowPlacement* wp, double* ratio,
                               const std::string& nameId)
{
    if (GetRecordCount() == 0)
        return 0;
    if (!FindFirst(placementCriteria(kosyuId, nameId))) {
        MoveFirst();
        return 0;
    }
    wp->length = static_cast<int>(m_w_length);
    wp->flags = static_cast<int>(m_w_flags);
    wp->showCmd = static_cast<int>(m_w_showCmd);
    wp->ptMinPosition_x = static_cast<int>(m_w_ptMinPosition_x);
    wp->ptMinPosition_y = static_cast<int>(m_w_ptMinPosition_y);
    wp->ptMaxPosition_x = static_cast<int>(m_w_ptMaxPosition_x);
    wp->ptMaxPosition_y = static_cast<int>(m_w_ptMaxPosition_y);
    wp->rcNormalPosition_left = static_cast<int>(m_w_rcNormalPosition_left);
    wp->rcNormalPosition_top = static_cast<int>(m_w_rcNormalPosition_top);
    wp->rcNormalPosition_right = static_cast<int>(m_w_rcNormalPosition_right);
    wp->rcNormalPosition_bottom = static_cast<int>(m_w_rcNormalPosition_bottom);
    *ratio = static_cast<double>(m_WindDt1) * 0.01;
    return 1;
}

int CKosyuWinDt::SavePlacement(long kosyuId, const platform::WindowPlacement* wp, const double* ratio,
                               const std::string& nameId)
{
    // Searched whenever the set holds rows, also rows this set has just added.
    bool found = GetRecordCount() > 0 && FindFirst(placementCriteria(kosyuId, nameId));
    // Edit() or AddNew() comes before the members are filled, and Update() then ends either one by
    // writing the row.
    if (found)
        Edit();
    else
        AddNew();
    m_w_length = wp->length;
    m_w_flags = wp->flags;
    m_w_showCmd = wp->showCmd;
    m_w_ptMinPosition_x = wp->ptMinPosition_x;
    m_w_ptMinPosition_y = wp->ptMinPosition_y;
    m_w_ptMaxPosition_x = wp->ptMaxPosition_x;
    m_w_ptMaxPosition_y = wp->ptMaxPosition_y;
    m_w_rcNormalPosition_left = wp->rcNormalPosition_left;
    m_w_rcNormalPosition_top = wp->rcNormalPosition_top;
    m_w_rcNormalPosition_right = wp->rcNormalPosition_right;
    m_w_rcNormalPosition_bottom = wp->rcNormalPosition_bottom;
    // A ratio of 0.456 becomes 45.6 and is stored as 45, so LoadPlacement() later gives 0.45.
    m_WindDt1 = static_cast<long>(std::trunc(*ratio * 100.0));
    // The key columns are written on an edit too: a row found by name takes over the kosyuId
    // passed here, even if it held another.
    m_KosyuID = kosyuId;
    m_NameID = nameId;
    Update();
    return 1;
}

std::optional<platform::WindowPlacement> LoadWindowPlacement(estdata::RecordsetHost& host,
                                                             const std::string& file, long kosyuId,
                                                             const std::string& nameId, double* ratio)
{
    try {
        CKosyuWinDt set(host);
        set.SetDefaultDBName(file);
        set.Open();
        platform::WindowPlacement placement;
        // LoadPlacement() writes through its ratio pointer without testing it, so a local takes
        // the value and the caller's optional pointer is filled only when a row was found.
        double stored = 0;
        if (!set.LoadPlacement(kosyuId, &placement, &stored, nameId))
            return std::nullopt;
        if (ratio)
            *ratio = stored;
        return placement;
    } catch (const platform::db::DbException&) {
        // An unreadable file counts as no stored placement; exceptions of other types still reach
        // the caller.
        return std::nullopt;
    }
}

bool StoreWindowPlacement(estdata::RecordsetHost& host, const std::string& file, long kosyuId,
                          const platform::WindowPlacement& placement, const std::string& nameId, double ratio)
{
    try {
        CKosyuWinDt set(host);
        set.SetDefaultDBName(file);
        set.Open();
        set.SavePlacement(kosyuId, &placement, &ratio, nameId);
        // Close() is inside the try block, so a DbException raised while closing also gives false.
        set.Close();
    } catch (const platform::db::DbException&) {
        return false;
    }
    return true;
}
