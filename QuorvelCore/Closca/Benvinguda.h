#pragma once

// When the welcome sheet is due: the backend says it was not seen yet and
// the user holds no positions.

#include <QCoro/QCoroTask>

class QuorvelAPI;

// Never throws: a failed call shows no sheet. `api` must outlive the task.
QCoro::Task<bool> benvingudaPendent(QuorvelAPI &api);
