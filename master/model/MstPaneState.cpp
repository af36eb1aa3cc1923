// The pane's states (see MstPaneState.h).
#include "master/model/MstPaneState.h"
