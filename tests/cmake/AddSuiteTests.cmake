# Run by ctest before the tests (a TEST_INCLUDE_FILES script): lists the cases of one test
# executable and adds one test a suite, "<Suite>", that runs the suite's cases in one process
# (--gtest_filter=<Suite>.*). The cases of the suites in TANDREL_SUITES_PER_CASE, which need a fresh
# process each, are added one test a case, "<Suite>.<Case>". Disabled cases run nowhere.
# Variables set by the caller: TANDREL_TEST_EXECUTABLE, TANDREL_TEST_LIST (the listing's cache),
# TANDREL_SUITES_PER_CASE.
if(NOT EXISTS "${TANDREL_TEST_EXECUTABLE}")
    add_test("${TANDREL_TEST_EXECUTABLE}_NOT_BUILT" "${TANDREL_TEST_EXECUTABLE}_NOT_BUILT")
    return()
endif()
# The listing starts the executable once; it is kept until the executable changes.
if(NOT EXISTS "${TANDREL_TEST_LIST}" OR "${TANDREL_TEST_EXECUTABLE}" IS_NEWER_THAN "${TANDREL_TEST_LIST}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
                            "${TANDREL_TEST_EXECUTABLE}" --gtest_list_tests
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
    if(NOT status EQUAL 0)
        add_test("${TANDREL_TEST_EXECUTABLE}_LISTING_FAILED" "${TANDREL_TEST_EXECUTABLE}" --gtest_list_tests)
        return()
    endif()
    file(WRITE "${TANDREL_TEST_LIST}" "${listing}")
endif()
file(STRINGS "${TANDREL_TEST_LIST}" lines)
set(suite "")
set(suites "")
foreach(line IN LISTS lines)
    # "Suite." starts a suite; "  Case" (with an optional "  # …" comment) is one of its cases.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
        list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    endif()
endforeach()
foreach(suite IN LISTS suites)
    if(NOT cases_${suite})
        continue()
    endif()
    if(suite IN_LIST TANDREL_SUITES_PER_CASE)
        foreach(case IN LISTS cases_${suite})
            add_test("${suite}.${case}" "${TANDREL_TEST_EXECUTABLE}" "--gtest_filter=${suite}.${case}")
            set_tests_properties("${suite}.${case}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endforeach()
    else()
        add_test("${suite}" "${TANDREL_TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endforeach()
