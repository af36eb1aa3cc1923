// CKosyuWinDt: the record set on table KoSyuWinDt, the saved placement of each window of a file
// (a work type's detail window by node id, the tree window, each cover window by name).
#pragma once

#include "data/BoundRecordset.h"
#include "platform/window/WindowPlacement.h"

#include <optional>
#include <string>

// Plain Update: window placement never marks the file as modified.
class CKosyuWinDt : public estdata::BoundRecordset
{
public:
    explicit CKosyuWinDt(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[KoSyuWinDt]"; }

    // The row of a named window (nameId not empty: "[NameID]='<name>'") or of a node's or the tree's
    // window (nameId empty: that KosyuID with an empty NameID, never a cover's row). Found: fills
    // placement and ratio (WindDt1 x 0.01) and returns 1. Not found: moves to the first row and
    // returns 0; an empty set: returns 0. The outputs are left unchanged when 0 is returned.
    int LoadPlacement(long kosyuId, platform::WindowPlacement* placement, double* ratio,
                      const std::string& nameId);
    // Overwrites the row found as LoadPlacement finds it, or adds one; WindDt1 = ratio x 100
    // truncated. Returns 1.
    int SavePlacement(long kosyuId, const platform::WindowPlacement* placement, const double* ratio,
                      const std::string& nameId);

    long m_KosyuID = 0;
    long m_w_length = 0;
    long m_w_flags = 0;
    long m_w_showCmd = 0;
    long m_w_ptMinPosition_x = 0;
    long m_w_ptMinPosition_y = 0;
    long m_w_ptMaxPosition_x = 0;
    long m_w_ptMaxPosition_y = 0;
    long m_w_rcNormalPosition_left = 0;
    long m_w_rcNormalPosition_top = 0;
    long m_w_rcNormalPosition_right = 0;
    long m_w_rcNormalPosition_bottom = 0;
    long m_WindDt1 = 70;
    std::string m_NameID;

private:
    std::string placementCriteria(long kosyuId, const std::string& nameId) const;
};

// The stored placement of a window of file (as LoadPlacement finds it; ratio, when given, takes the
// row's ratio). Nothing when there is no row or the file cannot be read: the window keeps its place.
std::optional<platform::WindowPlacement> LoadWindowPlacement(estdata::RecordsetHost& host,
                                                             const std::string& file, long kosyuId,
                                                             const std::string& nameId,
                                                             double* ratio = nullptr);
// Stores the placement with ratio (SavePlacement; 0 for a window that is not split). False when the
// file could not be written.
bool StoreWindowPlacement(estdata::RecordsetHost& host, const std::string& file, long kosyuId,
                          const platform::WindowPlacement& placement, const std::string& nameId,
                          double ratio = 0);
