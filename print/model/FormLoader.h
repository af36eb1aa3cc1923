// FormLoader: resolves a job's form group into its table of forms, and loads the cells of the forms
// and covers its pages are laid out on, once per job (later pages take them from the job's cache).
#pragma once

#include "data/RecordsetHost.h"
#include "print/model/CtrlData.h"
#include "print/model/EstPrtInfo.h"

#include <string>

namespace print {

class PrintSelection;

class FormLoader
{
public:
    // Results of LoadFormGroup.
    enum : int { kGroupFailed = 0, kGroupFound = 1, kStandardGroupUsed = 2, kNoGroups = 3 };

    FormLoader(estdata::RecordsetHost& host, CEstPrtInfo& job,
               CtrlData::ColorRule colorRule = CtrlData::ColorRule::Print)
        : m_host(host), m_job(job), m_colorRule(colorRule)
    {
    }

    // Fills the job's table of forms (m_forms) for the group, paper code and orientation: per form type
    // the names from FormSet and the detail-line counts (ItemLine) of the rows "<name>_<paper>_<orient>"
    // of FormMst.mdb ("該当無し" for a paper without a name). The continuous group's forms are one
    // paper's whatever the form size: the row of the name alone when there is one, else
    // "<name>_B5_横"; that row (m_row) is the one its pages load. A group that is gone falls back on
    // "標準ﾌｫｰﾑ" (on the standard group's rules). headLines above
    // 0 (the line count of a cover that carries the estimate's top lines) replaces the count of every
    // all-top form. With showMessages the result's message is shown (FormGroupMessage).
    // A missing FormMst.mdb throws CPrintException -1 (the job ends, the program goes on).
    int LoadFormGroup(const std::string& group, int paperSize, int orientation, int headLines,
                      bool showMessages);
    // The message of a LoadFormGroup result, empty for kGroupFound; with its message-box flags.
    static std::string FormGroupMessage(int result, unsigned* flags);

    // Makes the form "<formKey>" of file the job's current form (loading it on first use). A missing
    // form, a form without cells, and a form of a page that is not a cover page whose loaded line count
    // is 0 or less throw CPrintException -1 with "印刷ﾌｫｰﾑ[%s]…" and mark the job done. Returns 1.
    int LoadPrintForm(const std::string& file, const std::string& formKey, bool coverPage);
    // Makes the cover of the estimate file the current form: the layout of its cover master in
    // FormMst.mdb for the estimate's paper (B5 横 when the paper has no name) with the values typed
    // into the cover; the cover's own rows when no such master exists. Sets the form lines to the
    // master's detail lines. Errors as LoadPrintForm. Returns 1.
    int LoadCoverForm(const std::string& file, const std::string& cover, int paperSize, int orientation);
    // The detail-line count of the cover master of the first marked cover of the selection, 0 when
    // there is none (or its master is not in FormMst.mdb).
    int FindCoverMasterLines(const PrintSelection& selection, int paperSize, int orientation);

    // How many times a form was read from its database in this job (the cache's misses).
    int formsRead() const { return m_formsRead; }

private:
    [[noreturn]] void failForm(const std::string& name);

    estdata::RecordsetHost& m_host;
    CEstPrtInfo& m_job;
    CtrlData::ColorRule m_colorRule;
    int m_formsRead = 0;
};

} // namespace print
