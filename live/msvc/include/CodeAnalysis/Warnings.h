// MSVC's code-analysis warning lists, which the SDK's headers include when an analyser reads them; none here.
#pragma once
