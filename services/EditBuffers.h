// The program's one undo store and copy buffer as the windows reach them: the main window owns both
// for its whole life and announces them here; the composition root hands this object to every window
// as part of the window services.
#pragma once

class CEstUndoBuf;

namespace estdata {
class CopyBuffer;
}

namespace services {

class EditBuffers
{
public:
    // The undo store (undo database and whole-file snapshots); null while no main window exists.
    CEstUndoBuf* undoBuf() const { return m_undoBuf; }
    // The copy buffer copied lines, work types and cover sheets are pasted from; null likewise.
    estdata::CopyBuffer* copyBuffer() const { return m_copyBuffer; }

    // The owner announces its stores once they exist and withdraws them before they go; a withdrawal
    // by anyone but the owner of the announced store changes nothing.
    void attach(CEstUndoBuf& undoBuf, estdata::CopyBuffer& copyBuffer)
    {
        m_undoBuf = &undoBuf;
        m_copyBuffer = &copyBuffer;
    }
    void detach(const CEstUndoBuf& undoBuf)
    {
        if (m_undoBuf != &undoBuf)
            return;
        m_undoBuf = nullptr;
        m_copyBuffer = nullptr;
    }

private:
    CEstUndoBuf* m_undoBuf = nullptr;
    estdata::CopyBuffer* m_copyBuffer = nullptr;
};

} // namespace services
