// CEstPrtInfo: one print, preview or export job: the file's data the composition reads, the forms it
// has loaded, the position reached, the printable lines of the page being composed and the error that
// ended the job.
#pragma once

#include "data/EstItemSet.h"
#include "platform/currency/Currency.h"
#include "print/model/EstPrtData.h"
#include "print/model/FormCObList.h"
#include "print/model/PrtListData.h"
#include "settings/PrtParamData.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CEstItemData;

// What the job reads of one TreeData row (a work-type node).
struct PrintTreeRow
{
    long m_KosyuID = 0;
    std::string m_Code;
    std::string m_Name1;
    std::string m_Name2;
    platform::Currency m_Kingaku1;
    platform::Currency m_Kingaku2;
    long m_PrintFlag = 0;
    std::string m_TotalStr;
    std::string m_UchiwakeStr;
    std::uint8_t m_TotalStrFlag = 0;
    std::uint8_t m_UchiwakeStrFlag = 0;
    std::uint16_t m_LineNoFlag = 0;
    std::string m_LineNoStr;
};

// The mark and placement that a line leading to a lower work type was given when its parent printed
// (the lower work type's name line shows them).
struct PrintNodeMark
{
    std::string m_mark;
    int m_placement = 0;
};

// Owned by the composer for the life of the job (over all collated copies). Not copyable.
class CEstPrtInfo
{
public:
    // One form of a form type: its name (the base name in FormMst.mdb) and detail-line count; for the
    // continuous group also the row of FormMst.mdb its pages are laid out on (empty: the name with the
    // page's paper, as every other group's).
    struct FormEntry
    {
        std::string m_name;
        int m_lines = 0;
        std::string m_row;
    };
    // The forms of one form type: first page of the whole breakdown, first page of a work type, every
    // further page.
    struct FormTypeEntry
    {
        FormEntry m_allTop;
        FormEntry m_top;
        FormEntry m_continuation;
    };

    explicit CEstPrtInfo(estdata::RecordsetHost& host);
    CEstPrtInfo(const CEstPrtInfo&) = delete;
    CEstPrtInfo& operator=(const CEstPrtInfo&) = delete;

    // Back to the start of a job: the position takes its start values (CEstPrtData::Reset), the print
    // lines are emptied, the copy number is 1, the error cleared. The form cache, the page snapshots,
    // the forms table and the file's data stay.
    void Reset();
    void ClearPrtLines() { m_lines.clear(); }
    // Appends a line; returns the number of lines now held (the new line's row, from 1).
    int AddPrtLine(const CEstItemData& line, const platform::Currency& profitAmount,
                   const platform::Currency& profitRate, int markPlacement);
    int AddPrtLineCopy(const PrtListData& line);
    // The n-th print line counted from 1; nullptr for 0 or beyond the list.
    const PrtListData* GetPrtLine(int n) const;

    // ---- Job setup ----
    std::string m_estimatePath;     // the estimate (or master) file being printed
    std::string m_formDatabasePath; // FormMst.mdb of the data folder
    std::string m_formFile;         // the file the current form was loaded from

    // ---- The page being composed ----
    int m_formLines = 0;       // detail rows of the page's form (one fewer under the last-item adjustment)
    int m_loadedFormLines = 0; // the line count of the page's form as chosen or loaded
    CEstPrtData m_page;
    std::map<std::string, std::shared_ptr<const FormCObList>> m_formCache; // key "<file>_<form key>"
    std::shared_ptr<const FormCObList> m_currentForm;
    std::vector<PrtListData> m_lines;
    std::array<FormTypeEntry, 10> m_forms;
    long m_pageWorkType = -1; // KosyuID of the work type whose lines the page shows
    long m_pageFirstOrder = -1;
    int m_lastDrawnPage = -1;
    int m_copy = 1;
    int m_headCoverPending = 0; // a cover carrying the estimate's top lines waits for the root's first page
    std::string m_headCoverName;
    int m_savedFormLines = -1; // before the last-item adjustment; -1 none made
    int m_lastItemReached = 0;
    int m_errorCode = 0; // 0 none, 1 form group not loaded, otherwise the code of the error
    std::string m_errorText;

    // ---- The print parameters (a checked copy of the estimate's record) ----
    settings::PrtParamData m_params;

    // ---- The file's data, read once at setup ----
    std::string m_Code; // EstData
    std::string m_Name;
    std::chrono::sys_seconds m_Date{};
    platform::Currency m_MKin;
    platform::Currency m_GKin;
    std::array<std::string, 3> m_summary; // Place, Outline, Remark
    bool m_companyOpen = false;
    std::array<std::string, 9> m_company; // Str of FieldID 0..8 of the company setting
    std::unordered_map<long, PrintTreeRow> m_tree;
    std::unordered_map<long, PrintNodeMark> m_nodeMarks; // by the ListID of the lower work type
    CEstItemSet m_lineSet;
};
