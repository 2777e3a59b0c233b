#include "splashsetup.h"

#include "appearance/applyskin.h"
#include "appearance/skin.h"
#include "common/brandinfo.h"

#include <QWidget>

void SetUpSplashWindow(QWidget *splash, const BrandInfo &brand)
{
    if (!brand.SkinningEnabled)
        return;
    ApplySkin(splash);
    if (Skin *skin = Skin::instance()) {
        skin->engine().attach(skin);
        skin->engine().start();
    }
}
