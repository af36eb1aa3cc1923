// A record-set host for tests: per-file modified flags, its own prompter with scripted answers and
// recorded messages, recorded change notices, a temporary data folder.
#pragma once

#include "data/EstUpdateData.h"
#include "data/ModifiedFlags.h"
#include "data/RecordsetHost.h"

#include <deque>
#include <string>
#include <vector>

struct FakeRecordsetHost : estdata::RecordsetHost, framework::Prompter
{
    explicit FakeRecordsetHost(std::filesystem::path folder) : m_dataFolder(std::move(folder)) {}

    void markModified(const std::string& dbPath) override { m_flags.raise(dbPath); }
    // The host is its own prompter; the fake is never const, so the cast only undoes the signature's const.
    framework::Prompter& prompter() const override { return const_cast<FakeRecordsetHost&>(*this); }
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        m_messages.push_back({text, caption, flags});
        if (m_answers.empty())
            return framework::IDOK;
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice) override
    {
        m_notices.push_back({dbPath, notice});
    }
    std::filesystem::path dataFolder() const override { return m_dataFolder; }
    void fatalExit(const std::string& text) override { m_fatal.push_back(text); }
    bool isFirstRun() const override { return m_firstRun; }

    struct Message
    {
        std::string text;
        std::string caption;
        unsigned flags;
    };
    struct Notice
    {
        std::string path;
        EstUpdateData data;
    };

    std::filesystem::path m_dataFolder;
    estdata::ModifiedFlags m_flags;
    std::deque<int> m_answers;
    std::vector<Message> m_messages;
    std::vector<Notice> m_notices;
    std::vector<std::string> m_fatal;
    bool m_firstRun = false;
};
