// Ids shared by the sample module's code and its resource script.
#pragma once
#define IDS_TYPE_NAME 1
