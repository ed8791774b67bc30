# The options of the README's build (scripts/run.sh, into build/): the programs alone, otherwise the
# defaults (unity batches as in the test script's trees, which checks that it compiles every unit of
# this build the same way: cmake/CheckReadmeBuild.cmake).
readme_options=(-DQYR_TESTS=OFF -DQYR_BENCH=OFF)
