// One window showing each skinned control in each of its states, one row per
// control, one column per state, and a last column of live controls.
#pragma once

#include <QWidget>

namespace APP_CFG {
class Application;
}

QWidget* MakeControlSheet(APP_CFG::Application& application);
