#pragma once

#include <QString>

// The platform's standard folders and the addresses of the maker's web
// services. No result ends in a slash. Callable from any thread.

// Writable per-user data folder of this application (named after the
// organisation and the application, which holds the major version). Every
// user file lives below it. Not created here.
QString GetDataLocation();
QString GetHomeLocation();
QString GetTempLocation();
QString GetPicturesLocation();
// "<executable dir>/../Resources": where the bundled resources lie, from which
// the per-user data folder is installed.
QString GetResourcesPath();

// The two base addresses are settings (group "web"), so a site can be moved
// (or a test served from the loopback address) without a rebuild.
namespace WebSettings {
extern const char* const kGroup;                      // "web"
extern const char* const kSiteUrlKey;                 // "site_url"
extern const char* const kInterfaceSiteUrlKey;        // "interface_site_url"
extern const char* const kDefaultSiteUrl;             // "https://www.brenvik.example"
extern const char* const kDefaultInterfaceSiteUrl;    // "https://api.brenvik.example"
} // namespace WebSettings

// The maker's web site: scheme and host (and port), no trailing slash.
QString GetWebSiteUrl();
// Web site + "/products/brenvik/".
QString GetProductPageUrl();
// Base of the program's web interface: the interface site +
// "/products/brenvik/app_interface". Every endpoint below is this base with
// one path appended.
QString GetAppInterfaceUrl();
QString GetUpdateCheckUrl();        // + "/update_check.php"
QString GetUpgradeCheckUrl();       // + "/upgrade_check.php"
QString GetBrushUploadUrl();        // + "/upload_brush.php"
QString GetFeedbackUrl();           // + "/feedback.php"
QString GetBrushLibraryUrl();       // + "/link_brushes.php"
QString GetGalleryDefaultFileUrl(); // + "/BVGalleryDefault.dat"
QString GetSplashUrl();             // + "/splash.php"
