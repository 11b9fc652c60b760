/*
 * Serves two banner buttons, one passing an address from the platform settings to openUrl, the
 * other deactivating the banner.
 */
#include "menus/NovoJogo.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(NovoJogo) {
    c.field("_banner", &NovoJogo::_banner)
        .op("GoToNewGame", &NovoJogo::GoToNewGame)
        .op("CloseBanner", &NovoJogo::CloseBanner);
}

void NovoJogo::GoToNewGame() {
    eng::Platform& platform = world().platform();
    std::string url = platform.setting(eng::settings::kCrossPromotionUrl);
    // Without an address the button only logs a line.
    if (url.empty()) {
        eng::logLine("No cross-promotion address in the settings");
        return;
    }
    platform.openUrl(url);
}

void NovoJogo::CloseBanner() {
    if (_banner) _banner->setActive(false);
}
