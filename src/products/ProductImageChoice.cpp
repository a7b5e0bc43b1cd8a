// Choosing the shown product's image, and opening the image library.
#include "app/frmMain.h"

// Both open the image library dialog once it exists.
void frmMain::pbProductImage_Click() {}
void frmMain::btnImageList_Click() {}
