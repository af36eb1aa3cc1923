// FormLoader: the form group of a job and the cells of its forms and covers.
#include "print/model/FormLoader.h"

#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/HyosiDataSet.h"
#include "cover/model/HyosiTablSet.h"
#include "data/JetText.h"
#include "data/PrinterSettings.h"
#include "framework/core/Prompter.h"
#include "print/model/FormDataSet.h"
#include "print/model/FormTblSet.h"
#include "print/model/PrintException.h"
#include "print/model/PrintSelection.h"
#include "settings/HelperFunctions.h"

#include <memory>

namespace print {

namespace {

std::string formKeyOf(const std::string& file, const std::string& key)
{
    return file + "_" + key;
}

} // namespace

int FormLoader::LoadFormGroup(const std::string& group, int paperSize, int orientation, int headLines,
                              bool showMessages)
{
    for (CEstPrtInfo::FormTypeEntry& e : m_job.m_forms)
        e = {};
    int result = kNoGroups;
    CFormTblSet groups(m_host);
    groups.SetReadOnly(true);
    if (!groups.OpenFile(m_job.m_formDatabasePath))
        throw CPrintException(CPrintException::kMessage,
                              "FormMst.mdbが見つからないため印刷(ﾌﾟﾚﾋﾞｭｰ)ができません。");
    long id = 0;
    if (groups.GetRecordCount() > 0) {
        if (groups.FindName(CFormTblSet::kStandardGroup)) {
            id = groups.m_FormSetID;
            result = kStandardGroupUsed;
        }
        if (groups.FindName(group)) {
            id = groups.m_FormSetID;
            result = kGroupFound;
        } else if (group != CFormTblSet::kStandardGroup && result != kStandardGroupUsed) {
            result = kGroupFailed;
        }
    }
    groups.Close();

    if (result == kGroupFound || result == kStandardGroupUsed) {
        const bool continuous = group == CFormTblSet::kContinuousGroup && result == kGroupFound;
        // The continuous stationery is one paper whatever the estimate's form size (FormSheetOf).
        const estdata::FormSheet sheet = continuous ? estdata::FormSheetOf(group, paperSize, orientation)
                                                    : estdata::FormSheet{paperSize, orientation};
        std::string size, orient;
        settings::GetPaperSizeName(sheet.paperSize, sheet.orientation, size, orient);
        const std::string suffix = "_" + size + "_" + orient;
        cover::CHyosiTablSet layouts(m_host);
        layouts.SetReadOnly(true);
        layouts.OpenFile(m_job.m_formDatabasePath);
        const auto formOf = [&](const std::string& name) {
            CEstPrtInfo::FormEntry form{name, 0, {}};
            std::string row = name + suffix;
            if (continuous) {
                // Its forms are the rows of the name alone where the database has them, else the rows
                // of the stationery's paper (as the form set ships them). Lines and cells come from
                // that row.
                if (!name.empty() && layouts.FindName(name))
                    row = name;
                form.m_row = row;
            }
            if (!name.empty() && layouts.FindName(row))
                form.m_lines = layouts.m_ItemLine;
            return form;
        };
        CFormDataSet forms(m_host);
        forms.SetReadOnly(true);
        forms.m_strFilter = "[FormSetTableID]=" + std::to_string(id);
        forms.OpenFile(m_job.m_formDatabasePath);
        for (int type = 0; type < static_cast<int>(m_job.m_forms.size()); ++type) {
            if (!forms.FindFirst("[Type]=" + std::to_string(type)))
                continue;
            CEstPrtInfo::FormTypeEntry& e = m_job.m_forms[static_cast<std::size_t>(type)];
            e.m_allTop = formOf(forms.m_FormName_AllTop);
            e.m_top = formOf(forms.m_FormName_Top);
            e.m_continuation = formOf(forms.m_FormName_Def);
            if (headLines > 0)
                e.m_allTop.m_lines = headLines;
        }
    }
    if (showMessages && result != kGroupFound) {
        unsigned flags = 0;
        const std::string text = FormGroupMessage(result, &flags);
        m_host.messageBox(text, "ﾌｫｰﾑｸﾞﾙｰﾌﾟｴﾗｰ", flags);
    }
    return result;
}

std::string FormLoader::FormGroupMessage(int result, unsigned* flags)
{
    *flags = framework::MB_OK | framework::MB_ICONWARNING;
    switch (result) {
    case kGroupFound:
        return {};
    case kStandardGroupUsed:
        return "指定のﾌｫｰﾑｸﾞﾙｰﾌﾟが見つかりませんでした。\n標準ﾌｫｰﾑｸﾞﾙｰﾌﾟで印刷します。";
    case kGroupFailed:
        *flags = framework::MB_OK | framework::MB_ICONERROR;
        return "ﾌｫｰﾑﾃﾞｰﾀﾃｰﾌﾞﾙが見つかりませんでした。印刷を中止します。";
    default:
        return "指定のﾌｫｰﾑｸﾞﾙｰﾌﾟが見つかりませんでした。印刷を中止します。";
    }
}

void FormLoader::failForm(const std::string& name)
{
    m_job.m_page.m_done = 1;
    throw CPrintException(CPrintException::kMessage,
                          "印刷ﾌｫｰﾑ[" + name + "]が見つかりませんでした。\n正常な印刷ができません。");
}

int FormLoader::LoadPrintForm(const std::string& file, const std::string& formKey, bool coverPage)
{
    const std::string key = formKeyOf(file, formKey);
    // The page names its form also when the form comes from the job's cache.
    m_job.m_page.m_formName = formKey;
    if (auto it = m_job.m_formCache.find(key); it != m_job.m_formCache.end()) {
        m_job.m_currentForm = it->second;
        m_job.m_loadedFormLines = m_job.m_formLines;
        return 1;
    }
    m_job.m_formFile = file;
    cover::CHyosiTablSet layout(m_host);
    layout.SetReadOnly(true);
    layout.OpenFile(file);
    if (!layout.FindName(formKey))
        failForm(formKey);
    if (!coverPage && m_job.m_loadedFormLines <= 0) {
        m_job.m_page.m_done = 1;
        throw CPrintException(CPrintException::kMessage,
                              "印刷ﾌｫｰﾑ[" + formKey + "]の行数が不正なため印刷ができません。");
    }
    ++m_formsRead;
    cover::CHyosiDataSet cells(m_host);
    cells.SetTableFilter(layout.m_TableID);
    cells.OpenFile(file);
    // A form without a single cell would print blank pages (or end the job half way): report it as
    // a missing form.
    if (cells.IsEOF())
        failForm(formKey);
    auto form = std::make_shared<FormCObList>();
    form->m_ItemLine = m_job.m_formLines;
    form->m_FormFlag = layout.m_FormFlag;
    form->m_Type = layout.m_Type;
    for (; !cells.IsEOF(); cells.MoveNext())
        form->m_cells.push_back(CtrlData::FromRow(cells, m_colorRule));
    m_job.m_formCache[key] = form;
    m_job.m_currentForm = form;
    return 1;
}

int FormLoader::LoadCoverForm(const std::string& file, const std::string& cover, int paperSize,
                              int orientation)
{
    const std::string key = formKeyOf(file, cover);
    if (auto it = m_job.m_formCache.find(key); it != m_job.m_formCache.end()) {
        m_job.m_page.m_formName = cover;
        m_job.m_currentForm = it->second;
        m_job.m_formLines = m_job.m_loadedFormLines = it->second->m_ItemLine;
        return 1;
    }
    cover::CHyosiTablSet own(m_host);
    own.SetReadOnly(true);
    own.OpenFile(file);
    if (!own.FindName(cover))
        return LoadPrintForm(file, cover, true);
    // The master row the cover window shows too.
    const std::string masterName = cover::MasterRowName(own.m_MstPath, paperSize, orientation);
    cover::CHyosiTablSet master(m_host);
    master.SetReadOnly(true);
    master.OpenFile(m_job.m_formDatabasePath);
    if (own.m_MstPath.empty() || !master.FindName(masterName)) {
        // The cover's own rows print; its own row tells whether it carries detail lines.
        m_job.m_formLines = m_job.m_loadedFormLines = own.m_ItemLine;
        return LoadPrintForm(file, cover, true);
    }

    m_job.m_page.m_formName = cover;
    m_job.m_formFile = file;
    m_job.m_formLines = m_job.m_loadedFormLines = master.m_ItemLine;
    ++m_formsRead;
    cover::CHyosiDataSet values(m_host);
    values.SetTableFilter(own.m_TableID);
    values.OpenFile(file);
    cover::CHyosiDataSet cells(m_host);
    cells.SetTableFilter(master.m_TableID);
    cells.OpenFile(m_job.m_formDatabasePath);
    if (cells.IsEOF())
        failForm(masterName);
    auto form = std::make_shared<FormCObList>();
    form->m_ItemLine = master.m_ItemLine;
    form->m_FormFlag = master.m_FormFlag;
    form->m_Type = master.m_Type;
    for (; !cells.IsEOF(); cells.MoveNext()) {
        CtrlData cell = CtrlData::FromRow(cells, m_colorRule);
        // The master gives the layout; the cover gives what was typed into its input items.
        if (cell.m_Type == kCtrlInput &&
            values.FindFirst(cover::StoredRowCriteria(cell.m_Name, kCtrlInput, cell.m_ItemNo))) {
            cell.m_Str = values.m_Str;
            cell.m_Mask = values.m_Mask;
            cell.m_LinkItemNo = values.m_LinkItemNo;
            cell.m_LinkMode = values.m_LinkMode;
            cell.m_InputType = values.m_InputType;
        }
        form->m_cells.push_back(std::move(cell));
    }
    m_job.m_formCache[key] = form;
    m_job.m_currentForm = form;
    return 1;
}

int FormLoader::FindCoverMasterLines(const PrintSelection& selection, int paperSize, int orientation)
{
    for (const SelectionNode& node : selection.nodes()) {
        if (node.kind != SelectionNode::Kind::Cover || !node.marked)
            continue;
        cover::CHyosiTablSet own(m_host);
        own.SetReadOnly(true);
        own.OpenFile(m_job.m_estimatePath);
        if (!own.FindName(node.name) || own.m_MstPath.empty())
            return 0;
        cover::CHyosiTablSet master(m_host);
        master.SetReadOnly(true);
        master.OpenFile(m_job.m_formDatabasePath);
        return master.FindName(cover::MasterRowName(own.m_MstPath, paperSize, orientation))
                   ? master.m_ItemLine
                   : 0;
    }
    return 0;
}

} // namespace print
