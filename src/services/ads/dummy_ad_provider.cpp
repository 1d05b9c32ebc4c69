// dummy_ad_provider.cpp - everything of DummyAdProvider is inline in its header.
#include "services/ads/dummy_ad_provider.h"
