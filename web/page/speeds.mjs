// speeds.mjs: the speeds a run can take, for the full page's menu and the
// embedded drawing's alike: real time, N times real time, or max.
const kSpeeds = [
  { value: 'real', label: 'speedReal' }, { value: '2' }, { value: '5' }, { value: '10' }, { value: '20' },
  { value: '100' }, { value: '1000' }, { value: 'max', label: 'speedMax' },
];

// Fills `select` with the speeds; a named speed's text comes from i18n.mjs.
export function fillSpeeds(select) {
  select.replaceChildren(...kSpeeds.map(({ value, label }) => {
    const option = document.createElement('option');
    option.value = value;
    if (label) option.dataset.label = label;
    else option.textContent = `${value}×`;
    return option;
  }));
}

// The speed a run request takes: 'real', 'max' or the factor.
export function speedOf(select) {
  return select.value === 'real' || select.value === 'max' ? select.value : Number(select.value);
}
