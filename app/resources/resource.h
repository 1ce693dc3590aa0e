// Ids of the program's resources.
#pragma once
