// The advertising service the game's ad manager talks to. The service shipped is a
// local stand-in: interstitials and rewarded videos are overlays of the game's own.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class AdsService {
public:
    virtual ~AdsService() = default;
};

}  // namespace eng
