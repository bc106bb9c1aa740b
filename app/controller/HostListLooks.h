#pragma once

namespace zaltor {

// What the options dialog changes at once on the file list. The list's adapter answers it beside
// HostListView; while the list has none, the options reach the settings only.
class HostListLooks
{
public:
    virtual ~HostListLooks() = default;

    virtual void setGridLines(bool value) = 0;
    virtual void setFullRowSelect(bool value) = 0;
    // Hot tracking: items open with one click.
    virtual void setTrackSelect(bool value) = 0;
};

} // namespace zaltor
