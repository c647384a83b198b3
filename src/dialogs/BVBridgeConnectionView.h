#pragma once
#include "BVBridgeConnection.h"
#include "BVOneLineConnectionView.h"

// One row of the bridge connections page: its own copy of one bridge record (fields it does not
// edit pass through), switched on and given a host typed or picked. Owned by the page; main
// thread only.
class BVBridgeConnectionView : public BVOneLineConnectionView
{
public:
    explicit BVBridgeConnectionView(unsigned long index);
    ~BVBridgeConnectionView() override;

    void Refresh() override;

    BVBridgeConnection connection;

private:
    void TakeSwitch(bool enabled) override;
    void TakeFieldText(const std::string& text) override;
};
