#pragma once
// Roots of the two web sites the program talks to. Each is a build setting
// with an environment override for tests and mirrors; both end with "/".

#include <QString>

namespace sites {

// VORNIK_PRODUCT_SITE, else the build's product site root.
QString productSite();
// VORNIK_VIDEO_SITE, else the build's video site root.
QString videoSite();
// A page of the product site: root + page.
QString productPage(const QString &page);

} // namespace sites
