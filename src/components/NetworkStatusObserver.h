#pragma once

#include <cstdint>

// Told by the network monitor of every change report: 0 no network, 1 cellular, 2 Wi-Fi.
class NetworkStatusObserver {
public:
    virtual ~NetworkStatusObserver() = default;
    virtual void updateNetworkStatus(uint32_t status) = 0;
};
