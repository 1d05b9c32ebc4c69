// ad_provider.cpp - the base provider's cross-promotion stubs.
#include "services/ads/ad_provider.h"

#include <stdexcept>

namespace Corvix::Ads {

// The callback is dropped uncalled when this throws, so a provider whose OrbenfellAdsAvailable
// answers true has to override both this and ShowOrbenfellAd.
void AdProvider::RequestOrbenfellAd(const std::string& placement, AdResultCallback callback) {
  throw std::logic_error("RequestOrbenfellAd is not implemented by this provider");
}

void AdProvider::ShowOrbenfellAd(const std::string& placement, AdCallback callback) {
  throw std::logic_error("ShowOrbenfellAd is not implemented by this provider");
}

}  // namespace Corvix::Ads
