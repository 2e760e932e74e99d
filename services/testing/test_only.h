// SPDX-License-Identifier: MIT
// Included by every header of the test doubles: they are built only into the
// tests and the fuzz targets, whose link gives them MORVENIX_TEST_DOUBLES.
// Code of the programs or of the host layers that includes a double stops
// here.
#ifndef MORVENIX_SERVICES_TESTING_TEST_ONLY_H_
#define MORVENIX_SERVICES_TESTING_TEST_ONLY_H_

#ifndef MORVENIX_TEST_DOUBLES
#error "a test double: only tests and fuzz targets include services/testing/"
#endif

#endif  // MORVENIX_SERVICES_TESTING_TEST_ONLY_H_
