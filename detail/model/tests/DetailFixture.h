// A fixture for the detail model's tests: an estimate from the test kit, its detail document on one
// work type (engine fakes for every window role), and the stored figures of named lines.
#pragma once

#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "settings/SysSetData.h"
#include "testsupport/CurrencyPrinter.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class DetailFixture : public ::testing::Test
{
protected:
    void build(std::string_view description)
    {
        m_path = m_dir.file("detail.QV1").string();
        m_settings.Est.WorkPath = m_path;
        m_est = testsupport::BuildEstimate(m_path, description, m_settings.Est);
        m_set = std::make_unique<CEstItemSet>(m_records);
        m_set->SetDefaultDBName(m_path);
        m_set->m_strSort = "[UpperID],[Order1],[Order2]";
        m_set->Open();
    }

    // The detail document of a work type ("_Top" for the top list), as a detail window opens it.
    CEstDoc& open(const std::string& node)
    {
        m_doc = std::make_unique<CEstDoc>(m_host.services(m_records),
                                          estdata::DetailOpenContext{m_path, "", id(node)});
        m_view.m_node = id(node);
        m_doc->SetView(&m_docView);
        m_doc->AttachEngine(&m_view, m_settings.Est);
        EXPECT_TRUE(m_doc->OnNewDocument());
        return *m_doc;
    }

    long id(const std::string& name) const { return m_est.id(name); }
    long order(const std::string& name) const { return m_est.order1.at(id(name)); }

    CEstItemData line(const std::string& name) { return lineById(id(name)); }
    CEstItemData lineById(long listId)
    {
        m_set->Requery();
        EXPECT_TRUE(m_set->FindFirst("[ListID]=" + std::to_string(listId)));
        CEstItemData data;
        data.LoadFromSet(m_set.get());
        return data;
    }
    // The line at a place of a node's list.
    CEstItemData lineAt(const std::string& node, long order1)
    {
        m_set->Requery();
        EXPECT_TRUE(m_set->FindFirst("[UpperID]=" + std::to_string(id(node)) +
                                     " AND [Order1]=" + std::to_string(order1)));
        CEstItemData data;
        data.LoadFromSet(m_set.get());
        return data;
    }

    // The names of a node's lines in list order (an empty name is stored as a blank).
    std::vector<std::string> names(const std::string& node)
    {
        m_set->Requery();
        std::vector<std::string> out;
        for (long i = 0;; ++i) {
            if (!m_set->FindFirst("[UpperID]=" + std::to_string(id(node)) +
                                  " AND [Order1]=" + std::to_string(i)))
                break;
            CEstItemData data;
            data.LoadFromSet(m_set.get());
            out.push_back(data.m_Name1 == " " ? "" : data.m_Name1);
        }
        return out;
    }

    platform::Currency money(const char* text)
    {
        platform::Currency c;
        EXPECT_TRUE(c.parse(text)) << text;
        return c;
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_records{m_dir.path()};
    testsupport::FakeEngineHost m_host;
    testsupport::FakeEngineView m_view;
    testsupport::FakeDocView m_docView;
    settings::SysSetData m_settings;
    std::string m_path;
    testsupport::BuiltEstimate m_est;
    std::unique_ptr<CEstItemSet> m_set;
    std::unique_ptr<CEstDoc> m_doc;
};
