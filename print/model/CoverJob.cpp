// CoverJob: the job of one cover sheet.
#include "print/model/CoverJob.h"

#include "platform/text/Format.h"
#include "print/model/FormDatabase.h"
#include "print/model/PrintDialogLogic.h"

#include <algorithm>

namespace print {

// Builds the job that prints one cover sheet through the estimate's ordinary page composition.
// CoverSelection looks the cover up in the file and carries its kind in the selection node;
// MakeCoverJob reads the kind back from that node into HyosiMode. The base input is taken by
// value, so the caller's own settings stay as they were.
std::string CoverParamName(const std::string& coverName)
{
    return platform::Format("%s_%s", "表紙", coverName.c_str());
}

CoverPaper CoverPaperOf(estdata::RecordsetHost& host, const std::string& path, const std::string& coverName,
                        const settings::EstSetData& settings)
{
    const estdata::FormSheet sheet = estdata::FormSheetOf(settings);
    return cover::EstimateCoverPaper(host, path, coverName, FormDatabasePath(host).string(), sheet.paperSize,
                                     sheet.orientation);
}

PrintSelection CoverSelection(estdata::RecordsetHost& host, const std::string& path,
                              const std::string& coverName)
{
    const PrintSelection all = PrintSelection::FromFile(host, path, {});
    // Kind 0 stands unless the file lists a cover of this name; a match supplies the kind alone,
    // not its marks.
    SelectionNode cover{SelectionNode::Kind::Cover, 0, coverName, 0, 1, true, true};
    for (const SelectionNode& node : all.nodes())
        if (node.kind == SelectionNode::Kind::Cover && node.name == coverName) {
            cover.coverKind = node.coverKind;
            break;
        }
    return PrintSelection(
        {{SelectionNode::Kind::CoverRoot, 2, PrintSelection::kCoverRootName, 0, 0, false, false}, cover});
}

JobInput MakeCoverJob(JobInput base, PrintSelection selection, const CoverJobRequest& request)
{
    int kind = 0;
    for (const SelectionNode& node : selection.nodes())
        if (node.kind == SelectionNode::Kind::Cover)
            kind = node.coverKind;
    settings::PrtParamData& p = base.settings.Est.PrintParam;
    // Replaces the whole parameter block, so it must come before the assignments below: a request
    // with PrintCnt 3 still gives one copy.
    p = request.params;
    p.PrtOrigin = kPrintOriginCover;
    p.PrtHyosi = 1;
    p.HyosiMode = kind;
    p.PrintCnt = 1;
    p.Collate = 1;
    p.PageRange = 0;
    p.PrtDiscount = request.discountPrint ? 1 : 0;
    p.Discount = DiscountForBlock(request.discountText);
    p.PrtTax = request.taxPrint ? 1 : 0;
    base.selection = std::move(selection);
    return base;
}

} // namespace print
